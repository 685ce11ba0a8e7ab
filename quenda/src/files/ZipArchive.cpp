/*
 * Opens a zip and reads its entries by name over one descriptor, which the archive owns until it
 * is destroyed. open() hands that descriptor to the constructor and then has the directory read;
 * read() later looks the name up there and passes the entry to the reader.
 */
#include "files/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quenda/Seams.h"

namespace quenda {

ZipArchive::ZipArchive(const std::string& path, const std::string& name, int fd, uint64_t size)
    : Archive(path, name), fd_(fd), reader_(fd, size) {}

ZipArchive::~ZipArchive() { close(fd_); }

std::shared_ptr<const ZipArchive> ZipArchive::open(const std::string& path, const std::string& name,
                                                   ZipDirectory::State& state) {
    seams::trace("ZipArchive", "open", name);
    // Holds for the early returns below, so a file that cannot be opened is reported as no zip.
    state = ZipDirectory::State::NotZip;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) return nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::shared_ptr<ZipArchive> archive(new ZipArchive(path, name, fd, static_cast<uint64_t>(st.st_size)));
    state = archive->directory_.read(fd, static_cast<uint64_t>(st.st_size));
    // The archive owns the descriptor by now, so dropping it here closes the file.
    if (state != ZipDirectory::State::Readable) return nullptr;
    return archive;
}

ReadResult ZipArchive::read(const std::string& name, std::vector<uint8_t>& out, const FileLimit& limit,
                            std::string& error) const {
    const ZipEntry* entry = directory_.find(name);
    if (!entry) {
        error = "it is not in the archive";
        return ReadResult::Failed;
    }
    // The declared size is judged before the reader is asked for anything.
    if (entry->size > limit.bytes) {
        error = tooLargeText(entry->size, limit);
        return ReadResult::TooLarge;
    }
    return reader_.read(*entry, out, error) ? ReadResult::Read : ReadResult::Failed;
}

}  // namespace quenda
