// A zip archive written entry by entry, each deflated where that makes it
// smaller, with one fixed date: the same files make the same bytes.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class ZipFileWriter {
public:
    // The most entries, and bytes, that one archive of zip's own records holds
    // here (its offsets are 32 bits; half of that is kept as the bound).
    static constexpr size_t kMostEntries = 65535;
    static constexpr uint64_t kMostBytes = UINT32_MAX / 2;

    // Starts the archive at `path`; opened() is false when it cannot be written.
    explicit ZipFileWriter(const std::string& path);
    bool opened() const { return static_cast<bool>(out_); }
    // Adds a file; false, adding nothing, when the archive would then hold
    // more entries or bytes than it can.
    bool add(const std::string& name, const std::vector<uint8_t>& data);
    // Writes the directory after the entries; false when the archive could
    // not be written whole.
    bool finish(std::string& error);

private:
    struct Entry {
        std::string name;
        uint32_t crc = 0;
        uint32_t size = 0;
        uint32_t stored = 0;
        uint16_t method = 0;  // 0 stored, 8 deflated
        uint32_t offset = 0;
    };

    std::string path_;
    std::ofstream out_;
    std::vector<Entry> entries_;
    uint64_t at_ = 0;
};
