// vestara play: a show in a window, with playback keys, and with --watch
// loaded again whenever it is saved, at the same show time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ShowWatcher.h"
#include "core/XShowClock.h"
#include "show/Show.h"

struct PlayOptions {
    std::string show;  // folder or packed show; empty: the working directory
    bool watch = false;
    float start = 0;
    ShowOverrides overrides;
    bool noMusic = false;
    // With syncHost set, keyed from the sync editor there.
    std::string syncHost;
    uint16_t syncPort = 0;
};

class SyncSession;

class ShowPlayer {
public:
    // `show` is open; loaded, or (watching) waiting for a save that loads.
    ShowPlayer(Show& show, const PlayOptions& options);
    ~ShowPlayer();

    // Plays until Escape, the window closing, or (not watching) the end, one
    // frame at a time as the platform's main loop calls for them (see
    // quenda::runMainLoop: in a browser, run returns at once).
    void run();
    // The same in steps: the clock starts; each frame, false at the end (the
    // frame is not drawn then); the clock and the music stop.
    void begin();
    bool frame();
    void end();
    // Pauses the show at `t`, drawn as a run from the start has it there.
    void holdAt(float t);

    // Called after every frame with its show time (for tests).
    std::function<void(float time)> onFrame;

private:
    // The playback keys; true when the show moved to another time.
    bool keys();
    // Brings what frames carry to where a run from the start has it at `t`;
    // from the frames already gone through when `onward`.
    void catchUp(float t, bool onward);
    // Loads the show again after a save.
    void reload();
    void updateTitle(float time);

    Show& show_;
    const PlayOptions& options_;
    XShowClock clock_;
    ShowWatcher watcher_;
    float end_;
    int64_t caughtUp_ = 0;     // frames of the run at the catch-up rate gone through
    bool movingBack_ = false;  // Left is held: caught up once it is let go
    bool stale_ = false;       // the newest save did not load
    std::string title_;
    std::string shown_;  // time, end and pause as the title shows them
    std::unique_ptr<SyncSession> sync_;
};

// Runs the command; the exit status.
int runPlay(const PlayOptions& options);
