#include "Resampler.h"

#include <cstring>

namespace quenda {

void Resampler::reset(uint64_t sourceFrame) {
    phase_ = 0;
    std::memset(history_, 0, sizeof history_);
    blockFrames_ = blockAt_ = 0;
    base_ = sourceFrame;
    pulled_ = 0;
    pads_ = 0;
}

bool Resampler::pull(MusicDecoder& source, float* frame) {
    if (blockAt_ == blockFrames_ && pads_ == 0) {
        blockFrames_ = source.read(block_, kDecodeChunk);
        blockAt_ = 0;
    }
    ++pulled_;
    if (blockAt_ < blockFrames_) {
        frame[0] = block_[2 * blockAt_];
        frame[1] = block_[2 * blockAt_ + 1];
        ++blockAt_;
        return true;
    }
    frame[0] = frame[1] = 0;
    ++pads_;
    return false;
}

size_t Resampler::produce(MusicDecoder& source, float* stereo, size_t frames) {
    if (pulled_ == 0) {
        for (int i = 1; i < 4; ++i) pull(source, history_[i]);
    }
    for (size_t i = 0; i < frames; ++i) {
        // The frame the output stands at is past the end.
        if (pads_ >= 3) return i;
        const float x = static_cast<float>(phase_);
        for (int c = 0; c < 2; ++c) {
            const float y0 = history_[0][c], y1 = history_[1][c], y2 = history_[2][c], y3 = history_[3][c];
            const float c1 = 0.5f * (y2 - y0);
            const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
            const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
            stereo[2 * i + c] = ((c3 * x + c2) * x + c1) * x + y1;
        }
        phase_ += step_;
        while (phase_ >= 1.0) {
            phase_ -= 1.0;
            std::memmove(history_[0], history_[1], sizeof history_[0] * 3);
            pull(source, history_[3]);
        }
    }
    return frames;
}

}  // namespace quenda
