#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quenda/FileLimits.h"

namespace quenda {

// The whole regular file at `path`, at most `limit.bytes`: its size is
// judged before anything is taken for it. The reason in `error` when it is
// not read.
ReadResult readDiskFile(const std::string& path, std::vector<uint8_t>& out, const FileLimit& limit,
                        std::string& error);

// Reads `size` bytes at `at` of the open file `fd`; false when it holds fewer.
bool readFully(int fd, void* buffer, size_t size, uint64_t at);

}  // namespace quenda
