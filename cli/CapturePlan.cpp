/*
 * Turns a time span into a run of whole frame numbers and cuts one piece out of it. Both ends are
 * rounded by the same function, so spans that share an end time neither overlap nor leave a gap.
 */
#include "CapturePlan.h"

#include <cmath>
#include <cstdio>

namespace {

// The first frame at or after `seconds`; times a rounding error past a
// frame's time still count as that frame.
int64_t frameAtOrAfter(double seconds, int fps) {
    // At 60 frames a second, 0.5 s gives frame 30 and 0.51 s (30.6) gives 31.
    return static_cast<int64_t>(std::ceil(seconds * fps - 1e-6));
}

std::string secondsText(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

}  // namespace

bool CapturePlan::make(double from, double to, int fps, int piece, int pieces, CapturePlan& plan,
                       std::string& error) {
    plan.fps = fps;
    const int64_t begin = frameAtOrAfter(from, fps);
    const int64_t end = frameAtOrAfter(to, fps);
    if (end <= begin) {
        error = "there is no frame to capture between " + secondsText(from) + " and " + secondsText(to);
        return false;
    }
    const int64_t total = end - begin;
    // Multiplying before dividing spreads the remainder: 10 frames in 4 pieces start at 0, 2, 5
    // and 7, and each piece ends where the next begins.
    const int64_t pieceBegin = begin + total * (piece - 1) / pieces;
    const int64_t pieceEnd = begin + total * piece / pieces;
    if (pieceEnd <= pieceBegin) {
        error = "piece " + std::to_string(piece) + " of " + std::to_string(pieces) + " holds no frame: " +
                std::to_string(total) + " frames are fewer than the pieces";
        return false;
    }
    plan.first = pieceBegin;
    plan.count = pieceEnd - pieceBegin;
    return true;
}
