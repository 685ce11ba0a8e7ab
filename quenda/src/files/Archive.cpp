/*
 * Opens an archive with the zip reader first, then with PhysicsFS if the bytes are no zip, and
 * remembers which file on disk it came from. The constructor notes device, inode, size and
 * modification time, and isOpenedFrom() compares a fresh stat with them, so that a file replaced
 * under the same path can be told apart.
 */
#include "files/Archive.h"

#include <sys/stat.h>

#include "files/LetterCase.h"
#include "files/PhysfsArchive.h"
#include "files/ZipArchive.h"

namespace quenda {

namespace {
bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
}  // namespace

Archive::Archive(std::string path, std::string name) : path_(std::move(path)), name_(std::move(name)) {
    struct stat st {};
    if (stat(path_.c_str(), &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
        size_ = st.st_size;
        modified_ = st.st_mtim;
    }
}

bool Archive::isOpenedFrom(const std::string& path) const {
    struct stat st {};
    return path == path_ && stat(path.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_ &&
           st.st_size == size_ && sameTime(st.st_mtim, modified_);
}

std::string Archive::findInAnyCase(const std::string& name) const { return matchCase(*this, name, true); }

std::shared_ptr<const Archive> Archive::open(const std::string& path, const std::string& name, std::string& why) {
    ZipDirectory::State state = ZipDirectory::State::NotZip;
    if (std::shared_ptr<const Archive> zip = ZipArchive::open(path, name, state)) return zip;
    // Not a zip at all: perhaps another kind of archive that PhysicsFS reads.
    if (state == ZipDirectory::State::NotZip) {
        if (std::shared_ptr<const Archive> other = PhysfsArchive::mount(path, name)) return other;
    }
    // A truncated or damaged zip gets here without PhysicsFS being tried; when PhysicsFS fails
    // too, the reason stays that of the zip reader.
    why = ZipDirectory::describe(state);
    return nullptr;
}

}  // namespace quenda
