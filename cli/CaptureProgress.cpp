/*
 * Reports progress from the number of frames done and a steady clock. update() may be called for
 * every frame: it returns early until enough time has passed since the last output. On a terminal,
 * clear() must follow before other text is printed.
 */
#include "CaptureProgress.h"

#include <cmath>

namespace {
const double kBarSeconds = 0.2;   // between two drawings of the bar
const double kLineSeconds = 5.0;  // between two plain lines
const int kBarWidth = 30;
}  // namespace

std::string clockText(double seconds) {
    // Rounding comes before the split, so 59.7 s reads "1:00" and not "0:60".
    const long s = std::lround(std::max(0.0, seconds));
    char text[32];
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    }
    return text;
}

std::string sizeText(uint64_t bytes) {
    char text[32];
    // Units are decimal: 4200000 bytes read "4.2 MB".
    if (bytes < 1000000) {
        std::snprintf(text, sizeof text, "%.0f kB", bytes / 1e3);
    } else if (bytes < 1000000000) {
        std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.2f GB", bytes / 1e9);
    }
    return text;
}

// shown_ starts at start_, so the first output waits a full interval unless the capture ends
// sooner.
CaptureProgress::CaptureProgress(int64_t frames, FILE* out, bool terminal)
    : frames_(frames), out_(out), terminal_(terminal), start_(Clock::now()), shown_(start_) {}

double CaptureProgress::elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

void CaptureProgress::update(int64_t done) {
    const Clock::time_point now = Clock::now();
    const double since = std::chrono::duration<double>(now - shown_).count();
    // The last frame passes whatever the interval, so the bar gets to 100%.
    if (since < (terminal_ ? kBarSeconds : kLineSeconds) && done < frames_) return;
    if (!terminal_ && done >= frames_) return;  // the summary follows
    shown_ = now;
    const double seconds = elapsed();
    // The rate is the average since the start: 300 of 900 frames in 10 s make 30 a second and
    // leave 20 s.
    const double rate = seconds > 0 ? done / seconds : 0;
    const double left = rate > 0 ? (frames_ - done) / rate : 0;
    const double share = frames_ > 0 ? static_cast<double>(done) / frames_ : 1;
    if (terminal_) {
        // Needs done <= frames_, or the count of dots would turn negative.
        const int filled = static_cast<int>(share * kBarWidth);
        std::string bar(static_cast<size_t>(filled), '#');
        bar.append(static_cast<size_t>(kBarWidth - filled), '.');
        std::fprintf(out_, "\r\033[K[%s] %3.0f%%  %.1f frames/s  %s left", bar.c_str(), share * 100, rate,
                     clockText(left).c_str());
        drawn_ = true;
    } else {
        std::fprintf(out_, "vestara: %lld of %lld frames (%.0f%%), %.1f frames/s, %s left\n",
                     static_cast<long long>(done), static_cast<long long>(frames_), share * 100, rate,
                     clockText(left).c_str());
    }
    std::fflush(out_);
}

void CaptureProgress::clear() {
    // Set only by the terminal branch, so no escape codes reach a log file.
    if (!drawn_) return;
    std::fprintf(out_, "\r\033[K");
    std::fflush(out_);
    drawn_ = false;
}
