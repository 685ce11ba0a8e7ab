// The player of the page: the show the page put in the browser's memory,
// played in its canvas with its music, with the desktop's playback keys.
// The page hears of it through Module.vestaraEvent(kind, text): "problems"
// (the show's problems, one a line), "error" (it cannot play), "first-frame"
// and "ended".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlayCommand.h"
#include "show/Show.h"

class WebPlayer {
public:
    WebPlayer() = default;
    WebPlayer(const WebPlayer&) = delete;
    WebPlayer& operator=(const WebPlayer&) = delete;

    // Opens and loads the show at `path`; false, with the page told why,
    // when it does not play.
    bool open(const std::string& path, bool music);
    // Plays it; returns at once, the frames come with the page's.
    void play();

    // For tests: the show time of the last frame, and the picture a run
    // from the start shows at `seconds` (RGBA, top row first; null when it
    // cannot be read back). Reading one holds the show where it was.
    float shownTime() const { return shown_; }
    const uint8_t* frameAt(float seconds, int& width, int& height);
    // Holds the show at `seconds`, as Space would after a seek.
    void holdAt(float seconds) {
        if (player_) player_->holdAt(seconds);
    }

private:
    Show show_;
    PlayOptions options_;
    std::unique_ptr<ShowPlayer> player_;
    std::vector<uint8_t> picture_;
    float shown_ = 0;
    bool firstFrame_ = true;
};
