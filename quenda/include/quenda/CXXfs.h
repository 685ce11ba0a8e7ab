#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CXFsf;

// File handle of CXXfs; 0 is the invalid file.
using XFILE = uint32_t;

// Files for the engine: a packed master file (a zip archive) mounted over the
// real file system. Names may use backslashes; they are separators here too.
class CXXfs {
public:
    explicit CXXfs(CXFsf* cache);
    ~CXXfs();
    CXXfs(const CXXfs&) = delete;
    CXXfs& operator=(const CXXfs&) = delete;

    // Mounts the archive; false (with one line on stderr) when it cannot.
    bool OpenMasterFile(const char* name);
    // Looks in the archive first, then in the real file system. A missing
    // file opens as the invalid file 0: its size is 0 and reads return nothing.
    XFILE OpenFile(const char* name);
    uint32_t GetFileSize(XFILE file) const;
    // Reads up to `size` bytes at the file's position; returns the count read.
    uint32_t ReadFile(XFILE file, void* buffer, uint32_t size);
    void CloseFile(XFILE file);

    // The whole file in one call; false when it is missing.
    bool LoadFile(const char* name, std::vector<uint8_t>& out);

    bool HasMasterFile() const { return !master_.empty(); }

    // Backslashes become slashes.
    static std::string NormalizePath(const char* name);

private:
    struct OpenedFile {
        std::vector<uint8_t> data;
        size_t position = 0;
        bool open = false;
    };
    bool readFromArchive(const std::string& path, std::vector<uint8_t>& out) const;
    static bool readFromDisk(const std::string& path, std::vector<uint8_t>& out);

    CXFsf* cache_;
    std::string master_;
    std::vector<OpenedFile> files_;  // handle h is files_[h - 1]
};
