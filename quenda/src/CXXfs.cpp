/*
 * Finds and reads the show's files from a mounted archive and from the disk, and hands them out
 * whole or through numbered handles. A search tries the exact spelling in the archive and on the
 * disk, then other letter cases in the same order. LoadFile asks the cache before that search and
 * stores what it read; OpenFile builds on it and keeps the bytes in memory for ReadFile. A root
 * folder, when set, limits what is read from disk, judged on paths with links resolved.
 * OpenMasterFile checks the archive against the root set at that moment.
 */
#include "quenda/CXXfs.h"

#include <dirent.h>
#include <physfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "files/ZipDirectory.h"
#include "quenda/CXFsf.h"
#include "quenda/Report.h"
#include "quenda/Seams.h"

namespace {

// PhysicsFS is one per process; each engine root holds a reference.
int physfsUsers = 0;

// The first user starts the library. A failed start leaves the count at 0, so the next call tries
// again, and each true result has to be paired with one releasePhysfs.
bool acquirePhysfs() {
    if (physfsUsers == 0 && !PHYSFS_init(nullptr)) {
        quenda::reportf("XFS", "cannot start the packed file system: %s",
                        PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
        return false;
    }
    ++physfsUsers;
    return true;
}

void releasePhysfs() {
    if (physfsUsers > 0 && --physfsUsers == 0) PHYSFS_deinit();
}

std::string lower(std::string s) {
    // tolower takes an int that must fit an unsigned char, so a negative char has to be converted
    // first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An empty folder stands for the archive's root or the working folder and adds no slash: "" and
// "a" give "a", "/" and "a" give "/a", "music" and "a" give "music/a".
std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The archive's side of the file system: names relative to its root.
struct Archive {
    static bool isFile(const std::string& name) {
        PHYSFS_Stat st;
        return PHYSFS_stat(name.c_str(), &st) && st.filetype == PHYSFS_FILETYPE_REGULAR;
    }
    static bool isFolder(const std::string& name) {
        PHYSFS_Stat st;
        return name.empty() || (PHYSFS_stat(name.c_str(), &st) && st.filetype == PHYSFS_FILETYPE_DIRECTORY);
    }
    static std::vector<std::string> list(const std::string& folder) {
        std::vector<std::string> names;
        PHYSFS_enumerate(
            folder.c_str(),
            [](void* data, const char*, const char* name) {
                // The name is copied into a string, as the library's pointer need not outlive the
                // callback.
                static_cast<std::vector<std::string>*>(data)->push_back(name);
                return PHYSFS_ENUM_OK;
            },
            &names);
        return names;
    }
};

// The real file system, relative to the working folder.
struct Disk {
    static bool isFile(const std::string& name) {
        struct stat st;
        // stat follows links, so a link to a regular file counts as a file.
        return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    static bool isFolder(const std::string& name) {
        struct stat st;
        return name.empty() || (stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    }
    static std::vector<std::string> list(const std::string& folder) {
        std::vector<std::string> names;
        // opendir does not accept an empty name, so the working folder is opened as ".".
        if (DIR* d = opendir(folder.empty() ? "." : folder.c_str())) {
            while (const dirent* e = readdir(d)) {
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
            }
            closedir(d);
        }
        return names;
    }
};

// The name under which `path` exists when its folders or file are spelled
// in another letter case, matched folder by folder (the exact spelling
// first, then the others in order); empty for none.
template <class Side>
std::string matchCase(const std::vector<std::string>& parts, size_t i, const std::string& current, bool wantFile) {
    if (i == parts.size()) return current;
    const bool last = i + 1 == parts.size();
    // Only the last part may be a file, and only when a file is wanted; the parts before it must
    // be folders to go on into.
    const auto fits = [&](const std::string& name) {
        return last && wantFile ? Side::isFile(name) : Side::isFolder(name);
    };
    const std::string exact = join(current, parts[i]);
    if (fits(exact)) {
        // A match here can still fail further down, and then the other spellings get their turn.
        // With folders "Music" and "music" and the file only in the second, "Music/a.ogg" first
        // enters "Music", finds nothing and goes on to "music/a.ogg".
        const std::string found = matchCase<Side>(parts, i + 1, exact, wantFile);
        if (!found.empty()) return found;
    }
    if (parts[i] == "." || parts[i] == "..") return std::string();
    std::vector<std::string> names = Side::list(current);
    // Folder listings come in no fixed order; sorting makes the same file win each time when
    // several differ only in case.
    std::sort(names.begin(), names.end());
    const std::string wanted = lower(parts[i]);
    for (const std::string& name : names) {
        // The exact spelling is skipped because it was tried above.
        if (name == parts[i] || lower(name) != wanted || !fits(join(current, name))) continue;
        const std::string found = matchCase<Side>(parts, i + 1, join(current, name), wantFile);
        if (!found.empty()) return found;
    }
    return std::string();
}

template <class Side>
std::string matchCase(const std::string& path, bool wantFile) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        // Empty parts are dropped, so "a//b/" gives "a" and "b". At the end slash equals the
        // path's length, and the step past it ends the loop.
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (parts.empty()) return std::string();
    return matchCase<Side>(parts, 0, !path.empty() && path[0] == '/' ? "/" : "", wantFile);
}

// The name of a path inside the archive: a relative one as it is, an
// absolute one below the show's folder `root` relative to it, as the show's
// own names are.
std::string innerName(const std::string& path, const std::string& root) {
    if (path.empty()) return std::string();
    std::string inner = path;
    if (path[0] == '/') {
        // The slash after the root is part of the comparison. With root "/show",
        // "/show/data/a.png" becomes "data/a.png", while "/show2/a.png" and "/show" itself give an
        // empty name.
        if (root.empty() || root == "/" || path.compare(0, root.size() + 1, root + "/") != 0) return std::string();
        inner = path.substr(root.size() + 1);
    }
    while (inner.compare(0, 2, "./") == 0) inner.erase(0, 2);
    return inner;
}

// An absolute path with "." and ".." taken away as written, no link followed.
std::string lexicalAbsolute(const std::string& path) {
    std::string whole = path;
    if (whole.empty() || whole[0] != '/') {
        char cwd[PATH_MAX];
        whole = std::string(getcwd(cwd, sizeof cwd) ? cwd : "") + "/" + whole;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= whole.size()) {
        const size_t slash = std::min(whole.find('/', start), whole.size());
        const std::string part = whole.substr(start, slash - start);
        // Takes back the folder before it, so "/show/a/../b" ends as "/show/b". At the top there
        // is nothing to take back and the part is dropped.
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

}  // namespace

CXXfs::CXXfs(CXFsf* cache) : cache_(cache) {}

void CXXfs::SetRoot(const char* folder) {
    const std::string path = NormalizePath(folder);
    if (path.empty()) {
        root_.clear();
        return;
    }
    char resolved[PATH_MAX];
    // Links are resolved here as they are in outside, so that the two can be compared as text. A
    // folder that does not exist yet is kept in its written absolute form. An empty name clears
    // the root and lifts the limit.
    root_ = realpath(path.c_str(), resolved) ? std::string(resolved) : lexicalAbsolute(path);
}

bool CXXfs::outside(const std::string& path, std::string& real) const {
    char resolved[PATH_MAX];
    // Filled before the root is looked at, because find uses this path even when no root is set. A
    // link within the show that leads elsewhere is judged by its target.
    real = realpath(path.c_str(), resolved) ? std::string(resolved) : lexicalAbsolute(path);
    if (root_.empty() || root_ == "/") return false;
    // The root itself counts as inside. Adding the slash keeps "/show2" from passing as part of
    // "/show".
    return !(real == root_ || real.compare(0, root_.size() + 1, root_ + "/") == 0);
}

std::string CXXfs::outsideReason() const {
    return "it lies outside the show's folder \"" + root_ + "\" and is not read";
}

bool CXXfs::Inside(const char* name) const {
    if (root_.empty()) return true;
    const std::string path = NormalizePath(name);
    const std::string inner = master_.empty() ? std::string() : innerName(path, root_);
    // A name the archive holds counts as inside whatever the disk says, since it will be read from
    // the archive.
    if (!inner.empty() && Archive::isFile(inner)) return true;
    std::string real;
    return !outside(path, real);
}

CXXfs::~CXXfs() { unmount(); }

std::string CXXfs::NormalizePath(const char* name) {
    std::string path = name ? name : "";
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

void CXXfs::unmount() {
    // master_ also tells whether an archive is mounted, so a second call does nothing and the
    // library reference is given back just once.
    if (master_.empty()) return;
    // Must come before the release, which may shut the library down.
    PHYSFS_unmount(master_.c_str());
    releasePhysfs();
    master_.clear();
    directory_.reset();
}

bool CXXfs::OpenMasterFile(const char* name) {
    quenda::seams::trace("CXXfs", "OpenMasterFile", name ? name : "");
    const std::string path = NormalizePath(name);
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) {
        quenda::reportf("XFS", "cannot open the packed file \"%s\": it does not exist", path.c_str());
        return false;
    }
    std::string real;
    if (outside(path, real)) {
        quenda::reportf("XFS", "cannot open the packed file \"%s\": %s", path.c_str(), outsideReason().c_str());
        return false;
    }
    // Up to here a failure leaves the earlier archive mounted. From here on it is gone, even if
    // the new one does not open.
    unmount();
    if (!acquirePhysfs()) return false;
    auto directory = std::make_unique<quenda::ZipDirectory>();
    const quenda::ZipDirectory::State state = directory->read(resolved);
    if (!PHYSFS_mount(resolved, "/", 0)) {
        // The archive library names few faults ("unsupported"); the directory tells which.
        const std::string why = state != quenda::ZipDirectory::State::Readable
                                    ? quenda::ZipDirectory::describe(state)
                                    : std::string("the archive library refuses it: ") +
                                          PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
        quenda::reportf("XFS", "cannot open the packed file \"%s\": %s", path.c_str(), why.c_str());
        // Gives back the reference taken above. unmount will not do it, as master_ is still empty.
        releasePhysfs();
        return false;
    }
    master_ = resolved;
    masterName_ = path;
    // Another kind of archive that the library mounts has no zip checksums to check.
    if (state == quenda::ZipDirectory::State::Readable) directory_ = std::move(directory);
    // A name read earlier may now lead to another file in the new archive.
    if (cache_) cache_->Clear();
    return true;
}

// An exact name on disk goes before another letter case in the archive. When the exact disk file
// lies outside the root the search ends there, so that the caller can report the reason.
CXXfs::Found CXXfs::find(const std::string& path) {
    const std::string inner = master_.empty() ? std::string() : innerName(path, root_);
    if (!inner.empty() && Archive::isFile(inner)) return Found{Where::Archive, inner};
    // On disk the real file is read, once it is known to lie inside the root.
    std::string real;
    // Braces evaluate from left to right, so outside has filled real before it is copied into the
    // result.
    if (!path.empty() && Disk::isFile(path)) return Found{outside(path, real) ? Where::Outside : Where::Disk, real};
    Found found;
    if (!inner.empty()) {
        const std::string name = matchCase<Archive>(inner, true);
        if (!name.empty()) found = Found{Where::Archive, name};
    }
    if (found.where == Where::Nowhere) {
        const std::string name = matchCase<Disk>(path, true);
        if (!name.empty()) found = Found{Where::Disk, name};
        if (!name.empty() && outside(name, real)) return Found{Where::Outside, name};
    }
    // insert tells whether the path is new to the set, so a file asked for in every frame is
    // warned about once.
    if (found.where != Where::Nowhere && warned_.insert(path).second) {
        quenda::warnf("XFS", "\"%s\" differs in letter case from the file \"%s\"%s; using that file", path.c_str(),
                      found.name.c_str(), found.where == Where::Archive ? " in the packed file" : "");
    }
    return found;
}

bool CXXfs::Exists(const char* name) {
    const Where where = find(NormalizePath(name)).where;
    // A file outside the root counts as absent, in line with LoadFile, which refuses it.
    return where == Where::Archive || where == Where::Disk;
}

std::vector<std::string> CXXfs::ListFolder(const char* folder) const {
    std::string path = NormalizePath(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::vector<std::string> names;
    const std::string inner = master_.empty() ? std::string() : innerName(path, root_);
    // innerName is empty both for the top folder and for an absolute path outside the root. Only
    // an empty path means the top folder, so the other case lists nothing from the archive.
    if (!master_.empty() && (!inner.empty() || path.empty())) {
        const std::string real = Archive::isFolder(inner) ? inner : matchCase<Archive>(inner, false);
        if (!real.empty() || inner.empty()) {
            for (const std::string& n : Archive::list(real)) {
                if (Archive::isFile(join(real, n))) names.push_back(n);
            }
        }
    }
    const std::string real = Disk::isFolder(path) ? path : matchCase<Disk>(path, false);
    std::string resolved;
    // An empty path lists the working folder, which is checked under the name "." because realpath
    // does not accept an empty one.
    if ((!real.empty() || path.empty()) && !outside(real.empty() ? "." : real, resolved)) {
        for (const std::string& n : Disk::list(real)) {
            if (Disk::isFile(join(real, n))) names.push_back(n);
        }
    }
    std::sort(names.begin(), names.end());
    // A file present in both the archive and the folder is listed once. unique removes neighbours
    // only, so the sort has to come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool CXXfs::readFromArchive(const std::string& inner, std::vector<uint8_t>& out) {
    // Sets the error text and returns false, so that each failure below can return its result
    // directly.
    const auto damaged = [&](const std::string& why) {
        lastError_ = "it is damaged in the packed file \"" + masterName_ + "\" (" + why + ")";
        return false;
    };
    PHYSFS_File* file = PHYSFS_openRead(inner.c_str());
    if (!file) return damaged(PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
    const PHYSFS_sint64 length = PHYSFS_fileLength(file);
    bool ok = length >= 0;
    if (ok) {
        out.resize(static_cast<size_t>(length));
        // Fewer bytes than the stated length count as a failure, not as a shorter file.
        ok = PHYSFS_readBytes(file, out.data(), static_cast<PHYSFS_uint64>(length)) == length;
    }
    // Fetched before the close, which could put an error of its own in its place.
    const std::string readError = ok ? std::string() : PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    PHYSFS_close(file);
    if (!ok) return damaged(readError);
    uint32_t crc = 0;
    // The checksum is compared only when the directory was readable and has one for this name;
    // otherwise the full length is enough.
    if (directory_ && directory_->crcOf(inner, crc) && quenda::zipCrc(out.data(), out.size()) != crc) {
        return damaged("its checksum does not match");
    }
    return true;
}

bool CXXfs::readFromDisk(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(length));
    // An empty file is a success without a read, as its buffer may have no address.
    return length == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), length));
}

bool CXXfs::LoadFile(const char* name, std::vector<uint8_t>& out) {
    const std::string path = NormalizePath(name);
    lastError_.clear();
    if (cache_) {
        // The key is the name as asked for, with slashes turned, not the name found. A hit
        // therefore skips the search, the root check and the letter case warning.
        if (const std::vector<uint8_t>* cached = cache_->Find(path)) {
            out = *cached;
            return true;
        }
    }
    const Found found = find(path);
    bool ok = false;
    if (found.where == Where::Archive) {
        ok = readFromArchive(found.name, out);
    } else if (found.where == Where::Disk) {
        ok = readFromDisk(found.name, out);
        if (!ok) lastError_ = "the file cannot be read";
    } else if (found.where == Where::Outside) {
        lastError_ = outsideReason();
    } else if (!Inside(path.c_str())) {
        lastError_ = outsideReason();
    } else {
        lastError_ = "the file is missing";
    }
    if (!ok) {
        // A read that failed midway may have left bytes in the buffer, so the caller gets an empty
        // one.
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
    // Closed slots are used again before the list grows: with files 1 and 2 open, closing 1 gives
    // the next file the handle 1. A handle must therefore not be used after CloseFile.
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
    // An unknown or closed handle gives 0, the same as an empty file.
    if (file == 0 || file > files_.size() || !files_[file - 1].open) return 0;
    return static_cast<uint32_t>(files_[file - 1].data.size());
}

uint32_t CXXfs::ReadFile(XFILE file, void* buffer, uint32_t size) {
    if (file == 0 || file > files_.size() || !files_[file - 1].open || !buffer) return 0;
    OpenedFile& f = files_[file - 1];
    // The position moves by no more than what is left, so this cannot go below zero. A file of 10
    // bytes read in steps of 6 gives 6, then 4, then 0.
    const size_t left = f.data.size() - f.position;
    const size_t count = size < left ? size : left;
    if (count) std::memcpy(buffer, f.data.data() + f.position, count);
    f.position += count;
    return static_cast<uint32_t>(count);
}

void CXXfs::CloseFile(XFILE file) {
    if (file == 0 || file > files_.size()) return;
    // A fresh record drops the bytes and the position. The slot stays in the list, so the other
    // handles keep their numbers.
    files_[file - 1] = OpenedFile();
}
