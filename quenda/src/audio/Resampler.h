// Brings a decoder's frames to the mix rate through libsamplerate's
// band-limited sinc converter: tones keep their pitch and purity, and what
// the mix rate cannot carry is filtered out instead of folding back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "MusicDecoder.h"

typedef struct SRC_STATE_tag SRC_STATE;

namespace quenda {

class Resampler {
public:
    Resampler(uint32_t from, uint32_t to);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Forgets what it holds; the next frame comes from where the decoder is.
    void reset(uint64_t sourceFrame);
    // Writes up to `frames` frames; fewer once the decoder has ended.
    size_t produce(MusicDecoder& source, float* stereo, size_t frames);
    // The source frame the output stands at.
    uint64_t position() const;

private:
    static long pull(void* self, float** data);

    uint32_t from_, to_;
    SRC_STATE* state_ = nullptr;
    MusicDecoder* source_ = nullptr;  // while produce() runs
    uint64_t base_ = 0;
    uint64_t produced_ = 0;
    bool ended_ = false;
    float block_[kDecodeChunk * 2] = {};
};

}  // namespace quenda
