#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/ZipDirectory.h"

namespace quenda {

// Reads an entry of an open zip archive whole, stored or deflated, never
// past the size it declares: an entry whose data holds more or less than
// that, or whose checksum does not match, is damaged.
class ZipEntryReader {
public:
    ZipEntryReader(int fd, uint64_t fileSize) : fd_(fd), fileSize_(fileSize) {}
    // The entry's bytes in `out` (its declared size, which the caller has
    // judged); false with why it is damaged in `why`.
    bool read(const ZipEntry& entry, std::vector<uint8_t>& out, std::string& why) const;

private:
    // Where the entry's data starts, past its local header.
    bool dataStart(const ZipEntry& entry, uint64_t& at, std::string& why) const;
    bool copy(const ZipEntry& entry, uint64_t at, std::vector<uint8_t>& out, std::string& why) const;
    bool inflate(const ZipEntry& entry, uint64_t at, std::vector<uint8_t>& out, std::string& why) const;

    int fd_;
    uint64_t fileSize_;
};

}  // namespace quenda
