/*
 * Turns file names into bytes, taking them from an optional packed archive or from disk and
 * keeping both within a root folder. LoadFile puts the name into one spelling, asks the cache,
 * lets find() decide where the file lies, reads it from there and stores the result in the cache.
 * OpenFile builds on LoadFile and keeps the whole content in a table of numbered handles, which
 * the read, size and close calls index. An empty root switches the containment check off, so the
 * root has to be set before names are to be confined.
 */
#include "quenda/CXXfs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/Archive.h"
#include "files/DiskFile.h"
#include "files/LetterCase.h"
#include "quenda/CXFsf.h"
#include "quenda/Report.h"
#include "quenda/Seams.h"

using quenda::join;
using quenda::matchCase;

namespace {

// The real file system, relative to the working folder.
struct Disk {
    bool isFile(const std::string& name) const {
        struct stat st;
        return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    // The empty name counts as the working folder, which list() opens as ".".
    bool isFolder(const std::string& name) const {
        struct stat st;
        return name.empty() || (stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    }
    // A folder that cannot be opened gives the same empty list as an empty one. The names come in
    // the order readdir hands them out, so callers sort.
    std::vector<std::string> list(const std::string& folder) const {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder.empty() ? "." : folder.c_str())) {
            while (const dirent* e = readdir(d)) {
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
            }
            closedir(d);
        }
        return names;
    }
};

// The name of a path inside the archive: a relative one as it is, an
// absolute one below the show's folder `root` relative to it, as the show's
// own names are.
std::string innerName(const std::string& path, const std::string& root) {
    if (path.empty()) return std::string();
    std::string inner = path;
    if (path[0] == '/') {
        // The slash is part of the comparison: with root "/show", "/show/a.txt" becomes "a.txt",
        // while "/showcase/a.txt" has no inner name.
        if (root.empty() || root == "/" || path.compare(0, root.size() + 1, root + "/") != 0) return std::string();
        inner = path.substr(root.size() + 1);
    }
    while (inner.compare(0, 2, "./") == 0) inner.erase(0, 2);
    return inner;
}

// An absolute path with "." and ".." taken away as written, no link followed.
std::string lexicalAbsolute(const std::string& path) {
    // Stands in for realpath when the path does not exist. From the working folder "/home/x",
    // "a/./../b" becomes "/home/x/b".
    std::string whole = path;
    if (whole.empty() || whole[0] != '/') {
        char cwd[PATH_MAX];
        whole = std::string(getcwd(cwd, sizeof cwd) ? cwd : "") + "/" + whole;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= whole.size()) {
        // The last part has no slash after it, so the end is clamped to the length; `start` then
        // moves one past it and the loop ends.
        const size_t slash = std::min(whole.find('/', start), whole.size());
        const std::string part = whole.substr(start, slash - start);
        if (part == "..") {
            // A ".." at the top has nothing to remove and stays at "/".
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
    // Links are resolved here because outside() compares the root with resolved paths; a root kept
    // as written could fail to match its own files.
    root_ = realpath(path.c_str(), resolved) ? std::string(resolved) : lexicalAbsolute(path);
}

// Sets `real` whatever the answer, since find() goes on to read the resolved path.
bool CXXfs::outside(const std::string& path, std::string& real) const {
    char resolved[PATH_MAX];
    real = realpath(path.c_str(), resolved) ? std::string(resolved) : lexicalAbsolute(path);
    if (root_.empty() || root_ == "/") return false;
    return !(real == root_ || real.compare(0, root_.size() + 1, root_ + "/") == 0);
}

std::string CXXfs::outsideReason() const {
    return "it lies outside the show's folder \"" + root_ + "\" and is not read";
}

// An exact name in the archive counts as inside without a look at the disk. The file need not
// exist: a missing path is judged by its written form.
bool CXXfs::Inside(const char* name) const {
    if (root_.empty()) return true;
    const std::string path = NormalizePath(name);
    const std::string inner = master_ ? innerName(path, root_) : std::string();
    if (!inner.empty() && master_->isFile(inner)) return true;
    std::string real;
    return !outside(path, real);
}

CXXfs::~CXXfs() = default;

// Null becomes the empty path. Cache keys, archive names and disk paths all start from this
// spelling, so "a\b.txt" and "a/b.txt" are one file.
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
        quenda::reportf("XFS", "cannot open the packed file \"%s\": it does not exist", path.c_str());
        return false;
    }
    std::string real;
    if (outside(path, real)) {
        quenda::reportf("XFS", "cannot open the packed file \"%s\": %s", path.c_str(), outsideReason().c_str());
        return false;
    }
    // Asking again for the archive already open succeeds without opening it anew, and the cache
    // keeps its content.
    if (master_ && master_->isOpenedFrom(resolved)) return true;
    std::string why;
    std::shared_ptr<const quenda::Archive> archive = quenda::Archive::open(resolved, path, why);
    if (!archive) {
        quenda::reportf("XFS", "cannot open the packed file \"%s\": %s", path.c_str(), why.c_str());
        return false;
    }
    return OpenMasterFile(std::move(archive));
}

bool CXXfs::OpenMasterFile(std::shared_ptr<const quenda::Archive> archive) {
    if (archive == master_) return true;
    master_ = std::move(archive);
    // The cache is keyed by path alone, so it would go on returning bytes found under the previous
    // archive. A null archive takes this way too and leaves none open.
    if (cache_) cache_->Clear();
    return true;
}

// Exact names go before names in another letter case, and the archive before the disk within each
// round. Asked for "A.txt", a disk file "A.txt" therefore wins over "a.txt" in the archive.
CXXfs::Found CXXfs::find(const std::string& path) {
    const std::string inner = master_ ? innerName(path, root_) : std::string();
    if (!inner.empty() && master_->isFile(inner)) return Found{Where::Archive, inner};
    // On disk the real file is read, once it is known to lie inside the root.
    const Disk disk;
    std::string real;
    // Braces evaluate from left to right, so outside() has filled `real` before it is copied as
    // the name.
    if (!path.empty() && disk.isFile(path)) return Found{outside(path, real) ? Where::Outside : Where::Disk, real};
    Found found;
    if (!inner.empty()) {
        const std::string name = master_->findInAnyCase(inner);
        if (!name.empty()) found = Found{Where::Archive, name};
    }
    if (found.where == Where::Nowhere) {
        const std::string name = matchCase(disk, path, true);
        if (!name.empty()) found = Found{Where::Disk, name};
        if (!name.empty() && outside(name, real)) return Found{Where::Outside, name};
    }
    // The insert reports true only for a new path, so repeated lookups of one name warn once.
    if (found.where != Where::Nowhere && warned_.insert(path).second) {
        quenda::warnf("XFS", "\"%s\" differs in letter case from the file \"%s\"%s; using that file", path.c_str(),
                      found.name.c_str(), found.where == Where::Archive ? " in the packed file" : "");
    }
    return found;
}

// A file outside the root is reported as not existing, in line with LoadFile refusing it.
bool CXXfs::Exists(const char* name) {
    const Where where = find(NormalizePath(name)).where;
    return where == Where::Archive || where == Where::Disk;
}

std::vector<std::string> CXXfs::ListFolder(const char* folder) const {
    std::string path = NormalizePath(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::vector<std::string> names;
    const std::string inner = master_ ? innerName(path, root_) : std::string();
    // An empty inner name can mean the archive's top or a path not in the archive at all; only an
    // empty `path` means the top.
    if (master_ && (!inner.empty() || path.empty())) {
        const quenda::Archive& archive = *master_;
        const std::string real = archive.isFolder(inner) ? inner : matchCase(archive, inner, false);
        // With a folder asked for, an empty `real` says that none matched, even in another letter
        // case.
        if (!real.empty() || inner.empty()) {
            for (const std::string& n : archive.list(real)) {
                if (archive.isFile(join(real, n))) names.push_back(n);
            }
        }
    }
    const Disk disk;
    const std::string real = disk.isFolder(path) ? path : matchCase(disk, path, false);
    std::string resolved;
    // As above, an empty `real` is valid only for an empty path. A folder outside the root adds no
    // names.
    if ((!real.empty() || path.empty()) && !outside(real.empty() ? "." : real, resolved)) {
        for (const std::string& n : disk.list(real)) {
            if (disk.isFile(join(real, n))) names.push_back(n);
        }
    }
    std::sort(names.begin(), names.end());
    // unique() drops neighbours only, hence the sort before it. A file both in the archive and on
    // disk is listed once, but "A.txt" and "a.txt" both stay.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> CXXfs::MasterFileNames() const {
    std::vector<std::string> names;
    if (!master_) return names;
    // Folders still to visit wait on this stack, starting with the archive's top, so the depth of
    // nesting costs no recursion.
    std::vector<std::string> folders = {""};
    while (!folders.empty()) {
        const std::string folder = folders.back();
        folders.pop_back();
        for (const std::string& n : master_->list(folder)) {
            const std::string name = join(folder, n);
            if (master_->isFile(name)) names.push_back(name);
            if (master_->isFolder(name)) folders.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Takes the archive's own name for the file and passes it straight on: no cache, no search on
// disk, and `lastError_` stays as it was.
quenda::ReadResult CXXfs::LoadFromMasterFile(const std::string& name, std::vector<uint8_t>& out,
                                             const quenda::FileLimit& limit, std::string& error) const {
    if (!master_) {
        error = "no packed file is open";
        return quenda::ReadResult::Failed;
    }
    return master_->read(name, out, limit, error);
}

// Needs an open archive; LoadFile comes here only after find() placed the file in one.
bool CXXfs::readFromArchive(const std::string& inner, std::vector<uint8_t>& out, const quenda::FileLimit& limit) {
    std::string why;
    const quenda::ReadResult result = master_->read(inner, out, limit, why);
    if (result == quenda::ReadResult::Failed) {
        lastError_ = "it is damaged in the packed file \"" + master_->name() + "\" (" + why + ")";
    } else if (result == quenda::ReadResult::TooLarge) {
        lastError_ = why;
    }
    return result == quenda::ReadResult::Read;
}

bool CXXfs::readFromDisk(const std::string& path, std::vector<uint8_t>& out, const quenda::FileLimit& limit) {
    return quenda::readDiskFile(path, out, limit, lastError_) == quenda::ReadResult::Read;
}

// Reads the disk directly: the root, the archive, the cache and the letter-case search play no
// part.
quenda::ReadResult CXXfs::LoadDiskFile(const char* path, std::vector<uint8_t>& out, const quenda::FileLimit& limit,
                                       std::string& error) {
    return quenda::readDiskFile(NormalizePath(path), out, limit, error);
}

// On failure `out` is empty and `lastError_` holds the reason.
bool CXXfs::LoadFile(const char* name, std::vector<uint8_t>& out, const quenda::FileLimit& limit) {
    const std::string path = NormalizePath(name);
    lastError_.clear();
    if (cache_) {
        if (const std::vector<uint8_t>* cached = cache_->Find(path)) {
            // The cached copy may have been loaded under a larger limit, so this call's limit is
            // applied again: 5000 cached bytes are refused when the limit is 4000.
            if (cached->size() > limit.bytes) {
                lastError_ = quenda::tooLargeText(cached->size(), limit);
                out.clear();
                return false;
            }
            out = *cached;
            return true;
        }
    }
    const Found found = find(path);
    bool ok = false;
    if (found.where == Where::Archive) {
        ok = readFromArchive(found.name, out, limit);
    } else if (found.where == Where::Disk) {
        ok = readFromDisk(found.name, out, limit);
    } else if (found.where == Where::Outside) {
        lastError_ = outsideReason();
    } else if (!Inside(path.c_str())) {
        // A name that matched no file can still point outside the root; that reason is given
        // rather than "missing".
        lastError_ = outsideReason();
    } else {
        lastError_ = "the file is missing";
    }
    if (!ok) {
        out.clear();
        return false;
    }
    // Stored under the name asked for, not the one found, so the same spelling skips the search
    // next time.
    if (cache_) cache_->Store(path, out);
    return true;
}

XFILE CXXfs::OpenFile(const char* name, const quenda::FileLimit& limit) {
    quenda::seams::trace("CXXfs", "OpenFile", name ? name : "");
    OpenedFile file;
    if (!LoadFile(name, file.data, limit)) return 0;
    file.open = true;
    // A handle is the slot's index plus one, which leaves 0 for failure. Closed slots are reused:
    // after handle 2 is closed the next file may get 2, so a handle must not be used after its
    // close.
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

// Reads may fall short: with 10 bytes and the position at 8, asking for 5 copies 2, and the next
// call returns 0.
uint32_t CXXfs::ReadFile(XFILE file, void* buffer, uint32_t size) {
    if (file == 0 || file > files_.size() || !files_[file - 1].open || !buffer) return 0;
    OpenedFile& f = files_[file - 1];
    // The position grows only by what was copied, so it never passes the size and this unsigned
    // difference cannot wrap.
    const size_t left = f.data.size() - f.position;
    const size_t count = size < left ? size : left;
    if (count) std::memcpy(buffer, f.data.data() + f.position, count);
    f.position += count;
    return static_cast<uint32_t>(count);
}

// The slot is emptied, not erased, because erasing would shift the handles of the files after it.
void CXXfs::CloseFile(XFILE file) {
    if (file == 0 || file > files_.size()) return;
    files_[file - 1] = OpenedFile();
}
