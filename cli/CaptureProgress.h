// How far a capture has come, on stderr: a bar with percent, frames a
// second and time left on a terminal, redrawn in place; elsewhere a plain
// line every few seconds. Times come from the wall clock, which nothing of
// the capture itself depends on.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class CaptureProgress {
public:
    CaptureProgress(int64_t frames, FILE* out, bool terminal);

    // `done` frames are written.
    void update(int64_t done);
    // Takes the bar away.
    void clear();
    // Wall-clock seconds since the start.
    double elapsed() const;

private:
    using Clock = std::chrono::steady_clock;

    int64_t frames_;
    FILE* out_;
    bool terminal_;
    Clock::time_point start_;
    Clock::time_point shown_;
    bool drawn_ = false;
};

// "1:05", "12:00:07".
std::string clockText(double seconds);
// "812 kB", "4.2 MB".
std::string sizeText(uint64_t bytes);
