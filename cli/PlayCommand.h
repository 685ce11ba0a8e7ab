// vestara play: a show in a window, with playback keys, and with --watch
// loaded again whenever it is saved, at the same show time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ShowSession.h"
#include "ShowWatcher.h"
#include "core/XShowClock.h"

struct PlayOptions {
    std::string show;  // folder or packed show; empty: the working directory
    bool watch = false;
    float start = 0;
    ShowOverrides overrides;
    bool noMusic = false;
    // The program that checks a changed show before it is loaded (vestara).
    std::string checker;
    // With syncHost set, keyed from the sync editor there.
    std::string syncHost;
    uint16_t syncPort = 0;
};

class SyncSession;

class ShowPlayer {
public:
    ShowPlayer(ShowSession& session, const PlayOptions& options);
    ~ShowPlayer();

    // Plays until Escape, the window closing, or (not watching) the end.
    void run();

    // Called after every frame with its show time (for tests).
    std::function<void(float time)> onFrame;

private:
    void keys();
    // Loads the show again after a save, when it checks out.
    void reload();
    void updateTitle(float time);

    ShowSession& session_;
    const PlayOptions& options_;
    XShowClock clock_;
    ShowWatcher watcher_;
    float end_;
    bool seek_ = false;
    std::string problem_;  // why the last save was not loaded
    std::string title_;
    std::string shown_;  // time, end and pause as the title shows them
    std::unique_ptr<SyncSession> sync_;
};

// Runs the command; the exit status.
int runPlay(const PlayOptions& options);
