/*
 * Converts by letting libsamplerate call pull() for source frames whenever it needs more.
 * produce() lends its decoder to pull() for one call only, and counts the frames it returns so
 * that position() can work back to the source. After the decoder is moved, reset() must be called,
 * or old input and the old base remain.
 */
#include "Resampler.h"

#include <samplerate.h>

#include <cmath>
#include <cstdio>

#include "quenda/Report.h"

namespace quenda {

Resampler::Resampler(uint32_t from, uint32_t to) : from_(from), to_(to) {
    int error = 0;
    // The converter keeps `this`, so the object must stay at its address.
    state_ = src_callback_new(pull, SRC_SINC_MEDIUM_QUALITY, 2, &error, this);
    if (!state_) quenda::warnf("AUDIO", "no resampler (%s); the music stays silent", src_strerror(error));
}

Resampler::~Resampler() {
    if (state_) src_delete(state_);
}

void Resampler::reset(uint64_t sourceFrame) {
    if (state_) src_reset(state_);
    base_ = sourceFrame;
    produced_ = 0;
    ended_ = false;
}

long Resampler::pull(void* self, float** data) {
    auto* r = static_cast<Resampler*>(self);
    *data = r->block_;
    if (r->ended_ || !r->source_) return 0;
    const size_t got = r->source_->read(r->block_, kDecodeChunk);
    // The end is remembered until reset().
    if (got == 0) r->ended_ = true;
    return static_cast<long>(got);
}

size_t Resampler::produce(MusicDecoder& source, float* stereo, size_t frames) {
    if (!state_) return 0;
    source_ = &source;
    const long got = src_callback_read(state_, static_cast<double>(to_) / from_, static_cast<long>(frames), stereo);
    source_ = nullptr;
    if (got <= 0) return 0;
    produced_ += static_cast<uint64_t>(got);
    return static_cast<size_t>(got);
}

// The converter's output is aligned with its input: output frame n stands at
// source frame n x from / to.
uint64_t Resampler::position() const {
    // From 44100 to 48000 with base 1000, 480 frames produced stand at 1000 + 441 = 1441.
    return base_ + static_cast<uint64_t>(std::llround(static_cast<double>(produced_) * from_ / to_));
}

}  // namespace quenda
