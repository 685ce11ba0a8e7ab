#include "quenda/CXXfs.h"

#include <physfs.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "quenda/CXFsf.h"
#include "quenda/Seams.h"

namespace {

// PhysicsFS is one per process; each engine root holds a reference.
int physfsUsers = 0;

bool acquirePhysfs() {
    if (physfsUsers == 0 && !PHYSFS_init(nullptr)) {
        std::fprintf(stderr, "XFS: cannot start the packed file system: %s\n",
                     PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
        return false;
    }
    ++physfsUsers;
    return true;
}

void releasePhysfs() {
    if (physfsUsers > 0 && --physfsUsers == 0) PHYSFS_deinit();
}

}  // namespace

CXXfs::CXXfs(CXFsf* cache) : cache_(cache) {}

CXXfs::~CXXfs() {
    if (!master_.empty()) {
        PHYSFS_unmount(master_.c_str());
        releasePhysfs();
    }
}

std::string CXXfs::NormalizePath(const char* name) {
    std::string path = name ? name : "";
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

bool CXXfs::OpenMasterFile(const char* name) {
    quenda::seams::trace("CXXfs", "OpenMasterFile", name ? name : "");
    const std::string path = NormalizePath(name);
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) {
        std::fprintf(stderr, "XFS: cannot open the packed file \"%s\": it does not exist\n", path.c_str());
        return false;
    }
    if (!master_.empty()) {
        PHYSFS_unmount(master_.c_str());
        releasePhysfs();
        master_.clear();
    }
    if (!acquirePhysfs()) return false;
    if (!PHYSFS_mount(resolved, "/", 0)) {
        std::fprintf(stderr, "XFS: cannot open the packed file \"%s\": %s\n", path.c_str(),
                     PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
        releasePhysfs();
        return false;
    }
    master_ = resolved;
    if (cache_) cache_->Clear();
    return true;
}

bool CXXfs::readFromArchive(const std::string& path, std::vector<uint8_t>& out) const {
    if (master_.empty() || path.empty() || path[0] == '/') return false;
    std::string inner = path;
    while (inner.compare(0, 2, "./") == 0) inner.erase(0, 2);
    PHYSFS_File* file = PHYSFS_openRead(inner.c_str());
    if (!file) return false;
    const PHYSFS_sint64 length = PHYSFS_fileLength(file);
    bool ok = length >= 0;
    if (ok) {
        out.resize(static_cast<size_t>(length));
        ok = PHYSFS_readBytes(file, out.data(), static_cast<PHYSFS_uint64>(length)) == length;
    }
    PHYSFS_close(file);
    return ok;
}

bool CXXfs::readFromDisk(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(length));
    return length == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), length));
}

bool CXXfs::LoadFile(const char* name, std::vector<uint8_t>& out) {
    const std::string path = NormalizePath(name);
    if (cache_) {
        if (const std::vector<uint8_t>* cached = cache_->Find(path)) {
            out = *cached;
            return true;
        }
    }
    if (!readFromArchive(path, out) && !readFromDisk(path, out)) {
        out.clear();
        return false;
    }
    if (cache_) cache_->Store(path, out);
    return true;
}

XFILE CXXfs::OpenFile(const char* name) {
    quenda::seams::trace("CXXfs", "OpenFile", name ? name : "");
    OpenedFile file;
    if (!LoadFile(name, file.data)) return 0;
    file.open = true;
    for (size_t i = 0; i < files_.size(); ++i) {
        if (!files_[i].open) {
            files_[i] = std::move(file);
            return static_cast<XFILE>(i + 1);
        }
    }
    files_.push_back(std::move(file));
    return static_cast<XFILE>(files_.size());
}

uint32_t CXXfs::GetFileSize(XFILE file) const {
    if (file == 0 || file > files_.size() || !files_[file - 1].open) return 0;
    return static_cast<uint32_t>(files_[file - 1].data.size());
}

uint32_t CXXfs::ReadFile(XFILE file, void* buffer, uint32_t size) {
    if (file == 0 || file > files_.size() || !files_[file - 1].open || !buffer) return 0;
    OpenedFile& f = files_[file - 1];
    const size_t left = f.data.size() - f.position;
    const size_t count = size < left ? size : left;
    if (count) std::memcpy(buffer, f.data.data() + f.position, count);
    f.position += count;
    return static_cast<uint32_t>(count);
}

void CXXfs::CloseFile(XFILE file) {
    if (file == 0 || file > files_.size()) return;
    files_[file - 1] = OpenedFile();
}
