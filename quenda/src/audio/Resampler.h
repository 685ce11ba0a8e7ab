// Brings a decoder's frames to the mix rate: cubic (Hermite) interpolation
// between the four source frames around each output frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MusicDecoder.h"

namespace quenda {

class Resampler {
public:
    Resampler(uint32_t from, uint32_t to) : step_(static_cast<double>(from) / to) {}

    // Forgets what it holds; the next frame comes from where the decoder is.
    void reset(uint64_t sourceFrame);
    // Writes up to `frames` frames; fewer once the decoder has ended.
    size_t produce(MusicDecoder& source, float* stereo, size_t frames);
    // The source frame the output stands at.
    uint64_t position() const { return base_ + (pulled_ > 3 ? pulled_ - 3 : 0); }

private:
    bool pull(MusicDecoder& source, float* frame);

    double step_;
    double phase_ = 0;
    float history_[4][2] = {};  // the frames before, at, and the two after the output
    float block_[kDecodeChunk * 2] = {};
    size_t blockFrames_ = 0;
    size_t blockAt_ = 0;
    uint64_t base_ = 0;
    uint64_t pulled_ = 0;
    int pads_ = 0;  // silent frames pulled past the decoder's end
};

}  // namespace quenda
