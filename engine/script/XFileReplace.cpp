/*
 * Writes and syncs the new bytes in a temporary file beside the target, gives the old file its
 * backup name if asked, and renames last. Until that rename the target's name still leads to the
 * old contents, so each earlier failure only has to unlink the temporary.
 */
#include "script/XFileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    // A write may take only part of the bytes, so each round goes on from `done`; a return of zero
    // counts as failure, or the loop could spin.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// The old file under its backup name: a second name for the same file, or
// a copy where the file system has no such names.
bool keepBackup(const std::string& path, std::string& error) {
    const std::string backup = path + "~";
    // link fails on a name that exists, so an older backup goes first; having none (ENOENT) is
    // fine.
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
        error = backup + ": cannot be replaced: " + std::strerror(errno);
        return false;
    }
    if (::link(path.c_str(), backup.c_str()) == 0) return true;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    std::string bytes;
    std::vector<char> block(65536);
    size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), in)) > 0) bytes.append(block.data(), n);
    std::fclose(in);
    // Passing false keeps the copy from asking for a backup of its own.
    return XFileReplace::write(backup, bytes, false, error);
}

}  // namespace

bool XFileReplace::write(const std::string& path, const std::string& bytes, bool backup, std::string& error) {
    std::string temporary = path + ".XXXXXX";
    // mkstemp writes the name it chose over the X's, so it needs a writable, terminated buffer.
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    temporary = name.data();
    struct stat mode {};
    // mkstemp creates the file readable by its owner only, so the mode is set explicitly; the mask
    // drops the file type bits.
    const bool existed = ::stat(path.c_str(), &mode) == 0;
    ::fchmod(fd, existed ? (mode.st_mode & 07777) : 0644);
    const bool written = writeAll(fd, bytes);
    // close may change errno, so the reason is kept first.
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        error = temporary + ": cannot be written: " + std::strerror(writeErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    if (backup && existed && !keepBackup(path, error)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot be replaced: " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
