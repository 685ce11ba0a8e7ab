/*
 * Turns inotify's stream of events into one report for each burst of changes. `watch` opens the
 * descriptor and adds the folders, and each call of `changed` then reads what is queued and
 * reports once the burst has been quiet long enough. `file_` sets the mode: empty, the whole
 * folder tree counts; otherwise only events with that name in its parent folder do.
 */
#include "ShowWatcher.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
const uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MODIFY;
}

ShowWatcher::~ShowWatcher() {
    if (fd_ >= 0) close(fd_);
}

void ShowWatcher::addFolder(const std::string& folder) {
    const int wd = inotify_add_watch(fd_, folder.c_str(), kEvents | IN_ONLYDIR);
    if (wd < 0) return;
    dirs_[wd] = folder;
    if (!file_.empty()) return;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        // This also skips "." and "..", without which the descent would never end.
        if (entry->d_name[0] == '.') continue;  // hidden folders: editors' and version control's
        if (entry->d_type == DT_DIR) addFolder(folder + "/" + entry->d_name);
    }
    closedir(dir);
}

bool ShowWatcher::watch(const std::string& path, bool folder, std::string& error) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error = std::string("cannot watch for changes: ") + std::strerror(errno);
        return false;
    }
    if (folder) {
        addFolder(path);
    } else {
        // The archive's folder: a file saved by renaming a new one over it
        // is a new file.
        const size_t slash = path.find_last_of('/');
        // Set before `addFolder`, which stays out of subfolders when `file_` is set.
        // "/shows/a.zip" gives "a.zip" here and "/shows" to watch.
        file_ = path.substr(slash + 1);
        addFolder(slash == 0 ? "/" : path.substr(0, slash));
    }
    if (dirs_.empty()) {
        error = "cannot watch " + path + " for changes: " + std::strerror(errno);
        return false;
    }
    return true;
}

void ShowWatcher::drain(uint32_t nowMs) {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in length: a header, then `len` bytes of padded name, 0 when there is
            // none.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len ? event->name : "";
            if (!file_.empty() && name != file_) continue;
            if (file_.empty() && !name.empty() && name[0] == '.') continue;
            auto dir = dirs_.find(event->wd);
            if (file_.empty() && (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                if (dir != dirs_.end()) addFolder(dir->second + "/" + name);
            }
            // The first event after a report starts a new list; later ones add to it.
            if (!pending_) {
                changes_.clear();
                unlisted_ = false;
            }
            const std::string path = dir == dirs_.end() || name.empty() ? std::string() : dir->second + "/" + name;
            // The path is empty when the event has no name or its descriptor is not in `dirs_`, as
            // when inotify's queue overflowed.
            if (!file_.empty() || path.empty() || (event->mask & IN_ISDIR) || changes_.size() >= kMostListed) {
                unlisted_ = true;
            } else if (std::find(changes_.begin(), changes_.end(), path) == changes_.end()) {
                changes_.push_back(path);
            }
            pending_ = true;
            lastChangeMs_ = nowMs;
        }
    }
}

bool ShowWatcher::changed(uint32_t nowMs, uint32_t settleMs) {
    if (fd_ < 0) return false;
    drain(nowMs);
    // Unsigned subtraction survives the clock's wrap: from 4294967290 to 94 is 100 ms.
    if (!pending_ || nowMs - lastChangeMs_ < settleMs) return false;
    pending_ = false;
    told_.clear();
    if (!unlisted_) told_.swap(changes_);
    return true;
}
