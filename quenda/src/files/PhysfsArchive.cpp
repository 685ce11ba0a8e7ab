/*
 * Reads archives through PhysicsFS, whose state is global to the process. A count of users starts
 * the library for the first mount and shuts it down after the last archive is gone. mount() takes
 * a reference that passes to the new object, whose destructor unmounts and then gives it back;
 * lookups in between go by name through the shared search path.
 */
#include "files/PhysfsArchive.h"

#include <physfs.h>

#include "quenda/Report.h"

namespace quenda {
namespace {

// PhysicsFS is one per process; each mounted archive holds a reference.
int physfsUsers = 0;

// Counts the caller only once the library runs, so a failed start needs no release. With two
// archives the count goes 0, 1, 2, and PHYSFS_deinit runs when it is back at 0.
bool acquirePhysfs() {
    if (physfsUsers == 0 && !PHYSFS_init(nullptr)) {
        reportf("XFS", "cannot start the packed file system: %s", PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
        return false;
    }
    ++physfsUsers;
    return true;
}

void releasePhysfs() {
    if (physfsUsers > 0 && --physfsUsers == 0) PHYSFS_deinit();
}

std::string lastError() { return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()); }

}  // namespace

std::shared_ptr<const PhysfsArchive> PhysfsArchive::mount(const std::string& path, const std::string& name) {
    if (!acquirePhysfs()) return nullptr;
    // The last argument, 0, puts this archive ahead of those already in the search path.
    if (!PHYSFS_mount(path.c_str(), "/", 0)) {
        releasePhysfs();
        return nullptr;
    }
    return std::shared_ptr<const PhysfsArchive>(new PhysfsArchive(path, name));
}

PhysfsArchive::~PhysfsArchive() {
    // The unmount comes first, since the release may shut the library down.
    PHYSFS_unmount(path().c_str());
    releasePhysfs();
}

bool PhysfsArchive::isFile(const std::string& name) const {
    PHYSFS_Stat st;
    return PHYSFS_stat(name.c_str(), &st) && st.filetype == PHYSFS_FILETYPE_REGULAR;
}

bool PhysfsArchive::isFolder(const std::string& name) const {
    PHYSFS_Stat st;
    return name.empty() || (PHYSFS_stat(name.c_str(), &st) && st.filetype == PHYSFS_FILETYPE_DIRECTORY);
}

std::vector<std::string> PhysfsArchive::list(const std::string& folder) const {
    std::vector<std::string> names;
    PHYSFS_enumerate(
        folder.c_str(),
        [](void* data, const char*, const char* name) {
            static_cast<std::vector<std::string>*>(data)->push_back(name);
            return PHYSFS_ENUM_OK;
        },
        &names);
    return names;
}

ReadResult PhysfsArchive::read(const std::string& name, std::vector<uint8_t>& out, const FileLimit& limit,
                               std::string& error) const {
    out.clear();
    PHYSFS_File* file = PHYSFS_openRead(name.c_str());
    if (!file) {
        error = lastError();
        return ReadResult::Failed;
    }
    // Closes the file on each return below, and also if the resize throws.
    struct Closing {
        PHYSFS_File* file;
        ~Closing() { PHYSFS_close(file); }
    } closing{file};
    const PHYSFS_sint64 length = PHYSFS_fileLength(file);
    // PhysicsFS gives -1 when it cannot tell the length; this must be caught before the cast to
    // unsigned, which would make it huge.
    if (length < 0) {
        error = lastError();
        return ReadResult::Failed;
    }
    if (static_cast<uint64_t>(length) > limit.bytes) {
        error = tooLargeText(static_cast<uint64_t>(length), limit);
        return ReadResult::TooLarge;
    }
    out.resize(static_cast<size_t>(length));
    // A short read counts as a failure, and the partial bytes are dropped.
    if (PHYSFS_readBytes(file, out.data(), static_cast<PHYSFS_uint64>(length)) != length) {
        error = lastError();
        out.clear();
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

}  // namespace quenda
