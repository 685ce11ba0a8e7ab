// vestara capture: a show to a video file or a picture sequence, with its
// music, every frame at its exact time, faster than real time.
#pragma once

#include <string>

#include "show/Show.h"

struct CaptureOptions {
    std::string show;
    std::string out;
    ShowOverrides overrides;  // the frame size
    int fps = 60;
    double from = 0;
    double to = -1;  // negative: the show's end
    int quality = 18;
    bool noMusic = false;
    bool force = false;
    // "K/N": piece K of N runs of nearly equal length of the frames between
    // from and to; empty: all of them.
    std::string segment;
};

// Exit status: 0 captured, 1 a problem in the show or the output, 2 a
// usage error, 130 stopped by a signal. Nothing is left under OUT's names
// unless the capture is complete.
int runCapture(const CaptureOptions& options);
