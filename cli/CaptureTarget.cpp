/*
 * Sorts out the output name, guards the places it names, and moves finished files there. The order
 * is parse(), check(), prepare(), then writing under the temporary names, then commit(). Until
 * commit() has succeeded, temporary_ names what discard() has to remove, and the destructor calls
 * it on every other way out.
 */
#include "CaptureTarget.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

const char* const kKinds =
    "name it .mp4 (H.264 and AAC), .mkv (H.264 and FLAC) or a numbered PNG sequence such as frames/%05d.png";

// Ignores case, so "SHOW.MP4" counts as .mp4.
bool endsWith(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, end) == 0;
}

// lstat() does not follow links, so a symbolic link whose target is gone still counts as a taken
// name.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// `text` without the separators around it.
std::string trimmed(const std::string& text) {
    const char* separators = "-_. ";
    const size_t first = text.find_first_not_of(separators);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(separators) - first + 1);
}

}  // namespace

CaptureTarget::~CaptureTarget() {
    if (!committed_) discard();
}

// Expects a fresh object, because the name's text is appended to prefix_ and suffix_.
bool CaptureTarget::parse(const std::string& out, std::string& error) {
    out_ = out;
    const size_t slash = out.rfind('/');
    // The slash stays on, so folder_ plus a file name is a complete path; without a slash folder_
    // is empty.
    folder_ = slash == std::string::npos ? std::string() : out.substr(0, slash + 1);
    const std::string name = out.substr(folder_.size());
    if (folder_.find('%') != std::string::npos) {
        error = out + ": the frame number belongs in the file name, not in its folder";
        return false;
    }
    if (name.find('%') == std::string::npos) {
        // The length test refuses a bare ".mp4", which has no name before its ending.
        if (endsWith(name, ".mp4") && name.size() > 4) {
            kind_ = Kind::Mp4;
        } else if (endsWith(name, ".mkv") && name.size() > 4) {
            kind_ = Kind::Matroska;
        } else {
            error = out + ": no kind of output vestara writes; " + kKinds;
            return false;
        }
        return true;
    }
    // A picture sequence: one %d, %Nd or %0Nd; %% is a percent sign. The
    // name is never handed to printf.
    kind_ = Kind::Pictures;
    int fields = 0;
    // Literal text goes to prefix_ until the number field is read, then to suffix_.
    std::string* text = &prefix_;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            *text += name[i];
            continue;
        }
        if (i + 1 < name.size() && name[i + 1] == '%') {
            *text += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        // "%05d" sets zeros_ and width 5, "%5d" pads with blanks, and "%d" leaves the width 0. The
        // digit loop stops once the width reaches 100, so a long run of digits cannot overflow it.
        zeros_ = j < name.size() && name[j] == '0';
        if (zeros_) ++j;
        width_ = 0;
        while (j < name.size() && name[j] >= '0' && name[j] <= '9' && width_ < 100) width_ = width_ * 10 + (name[j++] - '0');
        if (j >= name.size() || name[j] != 'd' || width_ > 18) {
            // Marks a malformed field, which then fails the test for exactly one just as none or
            // two do.
            fields = -1;
            break;
        }
        ++fields;
        i = j;
        text = &suffix_;
    }
    if (fields != 1) {
        error = out + ": a picture sequence names its frames with one %d (or %05d for five digits); write %% for a "
                      "percent sign";
        return false;
    }
    // Only the text after the number is tested, so the ending has to follow the field.
    if (!endsWith(suffix_, ".png")) {
        error = out + ": pictures are written as PNG only; " + kKinds;
        return false;
    }
    // The music is named after the sequence: "shot-%04d.png" gives "shot.wav", "%04d-take.png"
    // gives "take.wav", and "%04d.png" has no text left and gives "music.wav".
    std::string stem = trimmed(prefix_);
    if (stem.empty()) stem = trimmed(suffix_.substr(0, suffix_.size() - 4));
    musicName_ = (stem.empty() ? std::string("music") : stem) + ".wav";
    return true;
}

std::string CaptureTarget::pictureName(long long n) const {
    std::string digits = std::to_string(n);
    // The width is a minimum: with "%05d", 42 becomes "00042", while a number of six digits is
    // kept whole.
    if (static_cast<int>(digits.size()) < width_) digits.insert(0, width_ - digits.size(), zeros_ ? '0' : ' ');
    return prefix_ + digits + suffix_;
}

bool CaptureTarget::check(long long frames, bool withAudio, bool replace, std::string& error) const {
    std::string folder = folder_.empty() ? "." : folder_;
    // The root folder "/" keeps its slash.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = out_ + ": cannot be written: there is no folder " + folder;
        return false;
    }
    // Making or renaming an entry in a folder takes both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = out_ + ": cannot be written in " + folder + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::string> names;
    if (kind_ == Kind::Pictures) {
        // With `frames` 0 and no audio the list stays empty, so a sequence has just its folder
        // tested.
        for (long long n = 0; n < frames; ++n) names.push_back(pictureOut(n));
        if (withAudio) names.push_back(musicOut());
    } else {
        names.push_back(out_);
    }
    for (const std::string& name : names) {
        // stat() follows links, so a link to a folder is refused as well, even with `replace`.
        if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            error = name + ": is a folder";
            return false;
        }
        if (!replace && exists(name)) {
            error = name + ": exists already; give --force to replace it";
            return false;
        }
    }
    return true;
}

bool CaptureTarget::prepare(std::string& error) {
    const std::string name = kind_ == Kind::Pictures ? prefix_ + suffix_ : out_.substr(folder_.size());
    // The temporary name lies in OUT's own folder so that the later rename stays within one file
    // system, as rename() requires.
    std::string pattern = folder_ + "." + name + ".part-XXXXXX";
    if (kind_ == Kind::Pictures) {
        if (!mkdtemp(pattern.data())) {
            error = out_ + ": cannot be written: " + std::strerror(errno);
            return false;
        }
        temporary_ = pattern;
        return true;
    }
    // mkstemp() fills in the X's in place and creates the file, which reserves the name. The
    // descriptor is closed again below because the sink is given the path.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = out_ + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // The file gets the rights a new file gets, not mkstemp's private ones.
    const mode_t mask = umask(0);
    // umask() can be read only by setting it, so the old value goes straight back. A mask of 022
    // gives the file mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    // Set only once the file exists, so discard() has nothing to remove after a failed prepare().
    temporary_ = pattern;
    return true;
}

bool CaptureTarget::move(const std::string& from, const std::string& to, bool replace, std::string& error) const {
    // rename() replaces an existing file in one step; with RENAME_NOREPLACE the kernel refuses a
    // taken name with EEXIST, leaving no gap between test and move.
    if (replace ? ::rename(from.c_str(), to.c_str()) == 0
                : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // A file system without the no-replace rename: a hard link fails as well
    // when the name is taken.
    if (!replace && (errno == EINVAL || errno == ENOSYS) && ::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    error = to + ": cannot be written: " + (errno == EEXIST ? "it appeared meanwhile" : std::strerror(errno));
    return false;
}

bool CaptureTarget::commit(long long frames, bool withAudio, bool replace, std::string& error) {
    if (temporary_.empty()) return false;
    if (kind_ != Kind::Pictures) {
        if (!move(temporary_, out_, replace, error)) return false;
        // The temporary name no longer exists; the flag keeps the destructor from trying to remove
        // it.
        committed_ = true;
        return true;
    }
    // Files move one at a time, the music last. The first failure ends the loop with committed_
    // still false, so the destructor discards what is left in the temporary folder.
    for (long long n = 0; n < frames; ++n) {
        if (!move(pictureFile(n), pictureOut(n), replace, error)) return false;
    }
    if (withAudio && !move(musicFile(), musicOut(), replace, error)) return false;
    ::rmdir(temporary_.c_str());
    committed_ = true;
    return true;
}

void CaptureTarget::discard() {
    // Nothing was prepared, or it has been discarded already.
    if (temporary_.empty()) return;
    if (kind_ != Kind::Pictures) {
        ::unlink(temporary_.c_str());
    } else if (DIR* dir = ::opendir(temporary_.c_str())) {
        // The folder is emptied first because rmdir() removes only an empty one. It is expected to
        // hold plain files, as unlink() does not remove folders.
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") ::unlink((temporary_ + "/" + name).c_str());
        }
        ::closedir(dir);
        ::rmdir(temporary_.c_str());
    }
    // Makes a second call, such as the destructor's, do nothing.
    temporary_.clear();
}
