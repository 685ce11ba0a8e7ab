#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace quenda {

// The central directory of a zip archive: what each entry should hold, so
// that a damaged entry is told from a good one, and a file that does not
// mount is told what is wrong with it.
class ZipDirectory {
public:
    enum class State {
        Readable,   // a directory that lists every entry
        NotZip,     // no zip archive at all
        Truncated,  // begins as a zip, but its directory at the end is gone
        Damaged,    // the directory is there but cannot be read
    };
    // Reads the directory of the file at `path` (the tail of the file only).
    State read(const std::string& path);
    // The CRC-32 the entry of that exact name should have; false for no
    // such entry (or a directory).
    bool crcOf(const std::string& name, uint32_t& crc) const;
    // Why an archive in that state cannot be opened, as a user reads it.
    static const char* describe(State state);

private:
    std::unordered_map<std::string, uint32_t> crcs_;
};

// The CRC-32 of a zip entry's bytes.
uint32_t zipCrc(const uint8_t* data, size_t size);

}  // namespace quenda
