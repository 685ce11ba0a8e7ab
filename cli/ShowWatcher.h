// Tells when a show changed on disk: inotify on the show folder and every
// folder below it, or on a packed show's archive. Editors save in many ways
// (write in place, write a new file and rename it over the old one), so any
// change counts, and a burst of them is one change.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class ShowWatcher {
public:
    ShowWatcher() = default;
    ~ShowWatcher();
    ShowWatcher(const ShowWatcher&) = delete;
    ShowWatcher& operator=(const ShowWatcher&) = delete;

    // Starts watching `path` (a folder, with its subfolders, or a file);
    // false with the reason when inotify refuses.
    bool watch(const std::string& path, bool folder, std::string& error);
    // True once, when something changed and then nothing for `settleMs`;
    // never waits. `nowMs`: the caller's clock.
    bool changed(uint32_t nowMs, uint32_t settleMs = 100);

private:
    void addFolder(const std::string& folder);
    void drain(uint32_t nowMs);

    int fd_ = -1;
    std::string file_;                 // a watched archive's name in its folder
    std::map<int, std::string> dirs_;  // watch descriptor -> folder
    bool pending_ = false;
    uint32_t lastChangeMs_ = 0;
};
