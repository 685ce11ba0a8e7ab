// Tells when a show changed on disk: inotify on the show folder and every
// folder below it, or on a packed show's archive. Editors save in many ways
// (write in place, write a new file and rename it over the old one), so any
// change counts, and a burst of them is one change.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
    // The files that changed in the burst `changed` told of, by path; empty
    // when they were too many to list, a folder changed, or an archive is watched.
    const std::vector<std::string>& changedFiles() const { return told_; }

private:
    void addFolder(const std::string& folder);
    void drain(uint32_t nowMs);

    int fd_ = -1;
    std::string file_;                 // a watched archive's name in its folder
    std::map<int, std::string> dirs_;  // watch descriptor -> folder
    bool pending_ = false;
    static constexpr size_t kMostListed = 64;
    std::vector<std::string> changes_;  // the files of the burst going on
    bool unlisted_ = false;             // something changed that is not listed
    std::vector<std::string> told_;
    uint32_t lastChangeMs_ = 0;
};
