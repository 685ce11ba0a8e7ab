// Which frames of a show a capture holds, and which samples of the music go
// with each. Frame k of the show is drawn at k / fps seconds and carries the
// samples from sampleAt(k) up to sampleAt(k + 1): pieces of one show
// captured apart hold exactly the frames and samples of the whole.
#pragma once

#include <cstdint>
#include <string>

struct CapturePlan {
    int fps = 60;
    uint32_t rate = 44100;  // of the music
    int64_t first = 0;      // the show's frame that the capture starts with
    int64_t count = 0;

    // The frames whose time lies in [from, to), cut into `pieces` runs of
    // nearly equal length of which the capture takes run `piece` (1-based).
    // False, with the reason, when nothing is left to capture.
    static bool make(double from, double to, int fps, int piece, int pieces, CapturePlan& plan, std::string& error);

    // Show time of the show's frame k.
    float timeOf(int64_t k) const { return static_cast<float>(static_cast<double>(k) / fps); }
    // The first sample of the show's frame k: round(k * rate / fps).
    int64_t sampleAt(int64_t k) const { return (2 * k * rate + fps) / (2 * static_cast<int64_t>(fps)); }
    // Samples that go with the show's frame k.
    uint32_t samplesOf(int64_t k) const { return static_cast<uint32_t>(sampleAt(k + 1) - sampleAt(k)); }
    // The most samples any frame carries.
    uint32_t maxSamples() const { return (rate + fps - 1) / fps + 1; }
    double seconds() const { return static_cast<double>(count) / fps; }
};
