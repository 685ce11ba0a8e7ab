/*
 * Reads a whole regular file into memory, or a given range of an open one. readDiskFile() takes
 * type and size from the descriptor it has opened rather than from the path, so the file it judges
 * is the one readFully() then reads.
 */
#include "files/DiskFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quenda {

bool readFully(int fd, void* buffer, size_t size, uint64_t at) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        // pread may return less than asked, so the loop goes on from where it stopped; it leaves
        // the descriptor's own offset alone.
        const ssize_t n = pread(fd, bytes, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended early, for instance because it shrank after its size was
        // taken.
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
        at += static_cast<uint64_t>(n);
    }
    return true;
}

ReadResult readDiskFile(const std::string& path, std::vector<uint8_t>& out, const FileLimit& limit,
                        std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        error = "the file cannot be read";
        return ReadResult::Failed;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size > limit.bytes) {
        close(fd);
        error = tooLargeText(size, limit);
        return ReadResult::TooLarge;
    }
    // What the file held when it was opened; the file closes whatever the allocation does.
    struct Closing {
        int fd;
        ~Closing() { close(fd); }
    } closing{fd};
    out.resize(static_cast<size_t>(size));
    if (!readFully(fd, out.data(), out.size(), 0)) {
        out.clear();
        error = "the file cannot be read";
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

}  // namespace quenda
