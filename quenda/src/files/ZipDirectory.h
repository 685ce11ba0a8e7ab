#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quenda {

// One file of a zip archive as its directory declares it.
struct ZipEntry {
    std::string name;
    uint64_t localHeader = 0;  // where its local header starts in the file
    uint64_t compressedSize = 0;
    uint64_t size = 0;  // what it declares to hold
    uint32_t crc = 0;
    uint16_t method = 0;
    uint16_t flags = 0;
};

// The central directory of a zip archive, read once: every entry found by
// name through an index, and the folders the names make. A file that is not
// a readable zip is told what is wrong with it.
class ZipDirectory {
public:
    enum class State {
        Readable,   // a directory that lists every entry
        NotZip,     // no zip archive at all
        Truncated,  // begins as a zip, but its directory at the end is gone
        Damaged,    // the directory is there but cannot be read
    };
    // Reads the directory of the open file `fd` of `fileSize` bytes (its tail
    // only), in time linear in its entries.
    State read(int fd, uint64_t fileSize);
    // The file of that exact name; null for none (or a folder).
    const ZipEntry* find(const std::string& name) const;
    // The name of the file that `name` names in another letter case, through
    // an index of the names in lower case: of several, the one a walk folder
    // by folder finds, the exact spelling first, then the others in order.
    // Empty for none.
    std::string findInAnyCase(const std::string& name) const;
    // True for a folder of the archive; "" is its root.
    bool isFolder(const std::string& name) const;
    // The names of the files and folders directly in `folder`.
    std::vector<std::string> list(const std::string& folder) const;
    size_t size() const { return entries_.size(); }
    // Why an archive in that state cannot be opened, as a user reads it.
    static const char* describe(State state);

private:
    void index();
    void addToFolders(const std::string& name, bool folder);

    std::vector<ZipEntry> entries_;
    std::unordered_map<std::string_view, size_t> byName_;  // views of entries_' names
    std::unordered_map<std::string, std::vector<std::string>> folders_;
    std::unordered_map<std::string, std::vector<size_t>> byLowerName_;
};

// The CRC-32 of a zip entry's bytes.
uint32_t zipCrc(const uint8_t* data, size_t size);

}  // namespace quenda
