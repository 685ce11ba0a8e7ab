#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "quenda/FileLimits.h"

class CXFsf;
namespace quenda {
class Archive;
}

// File handle of CXXfs; 0 is the invalid file.
using XFILE = uint32_t;

// Files for the engine: a packed master file (a zip archive) mounted over the
// real file system. Names may use backslashes; they are separators here too.
// A name that misses in its exact letter case finds the file that matches it
// in another case, folder by folder, with one warning per file.
// Every read names the most it may take: a larger file is refused from its
// size on disk or the size its archive declares, before memory is taken.
class CXXfs {
public:
    explicit CXXfs(CXFsf* cache);
    ~CXXfs();
    CXXfs(const CXXfs&) = delete;
    CXXfs& operator=(const CXXfs&) = delete;

    // Mounts the archive; false (with one line on stderr saying what is
    // wrong with it) when it cannot. The archive mounted already, unchanged
    // on disk, is kept as it is: its directory is not read again.
    bool OpenMasterFile(const char* name);
    // Mounts an archive another CXXfs opened (MasterFile), without reading it
    // again; null unmounts.
    bool OpenMasterFile(std::shared_ptr<const quenda::Archive> archive);
    // The archive mounted, to hand to another CXXfs; null for none.
    std::shared_ptr<const quenda::Archive> MasterFile() const { return master_; }
    // Looks in the archive first, then in the real file system. A missing
    // file, or one larger than `limit`, opens as the invalid file 0: its size
    // is 0 and reads return nothing.
    XFILE OpenFile(const char* name, const quenda::FileLimit& limit);
    uint32_t GetFileSize(XFILE file) const;
    // Reads up to `size` bytes at the file's position; returns the count read.
    uint32_t ReadFile(XFILE file, void* buffer, uint32_t size);
    void CloseFile(XFILE file);

    // The whole file in one call; false when it is missing, damaged or
    // larger than `limit`, with the reason in LastError. An entry of the
    // archive that is damaged is never replaced by a file of the same name on
    // disk.
    bool LoadFile(const char* name, std::vector<uint8_t>& out, const quenda::FileLimit& limit);
    // Why the last LoadFile failed, as the end of a message line.
    const std::string& LastError() const { return lastError_; }
    // True when the file is there, in the archive or on disk.
    bool Exists(const char* name);
    // The names of the files in a folder, from the archive and the disk.
    std::vector<std::string> ListFolder(const char* folder) const;

    bool HasMasterFile() const { return master_ != nullptr; }
    // The names of every file in the mounted archive as it spells them, in
    // order; empty without one.
    std::vector<std::string> MasterFileNames() const;
    // A whole file of the mounted archive alone, by the name it spells,
    // refused from its declared size above `limit` before memory is taken;
    // why it is not read in `error`.
    quenda::ReadResult LoadFromMasterFile(const std::string& name, std::vector<uint8_t>& out,
                                          const quenda::FileLimit& limit, std::string& error) const;

    // Confines the files read from disk, the packed file included, to
    // `folder` (a show's folder) and what lies below it, after symbolic
    // links: a name that leads outside, by "..", as an absolute path or
    // through a link, is refused as if missing, with the reason in LastError.
    // Null or empty: no confinement.
    void SetRoot(const char* folder);
    // The folder files are confined to, as a real path; empty for none.
    const std::string& Root() const { return root_; }
    // True when `name` is inside the root, or there is no root. A missing
    // file is judged by its name.
    bool Inside(const char* name) const;

    // Backslashes become slashes.
    static std::string NormalizePath(const char* name);
    // A whole file of the disk, not looked for in an archive nor confined;
    // the reason in `error` when it is not read.
    static quenda::ReadResult LoadDiskFile(const char* path, std::vector<uint8_t>& out, const quenda::FileLimit& limit,
                             std::string& error);

private:
    struct OpenedFile {
        std::vector<uint8_t> data;
        size_t position = 0;
        bool open = false;
    };
    enum class Where { Nowhere, Archive, Disk, Outside };
    struct Found {
        Where where = Where::Nowhere;
        std::string name;  // as the archive or the disk spells it
    };
    Found find(const std::string& path);
    bool readFromArchive(const std::string& inner, std::vector<uint8_t>& out, const quenda::FileLimit& limit);
    bool readFromDisk(const std::string& path, std::vector<uint8_t>& out, const quenda::FileLimit& limit);
    // The real path of a name on disk (a missing one taken apart as written);
    // true when it lies outside the root.
    bool outside(const std::string& path, std::string& real) const;
    std::string outsideReason() const;

    CXFsf* cache_;
    std::shared_ptr<const quenda::Archive> master_;
    std::vector<OpenedFile> files_;  // handle h is files_[h - 1]
    std::set<std::string> warned_;   // names already reported in another case
    std::string lastError_;
    std::string root_;
};
