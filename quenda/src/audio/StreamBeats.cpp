/*
 * Runs mono samples through aubio's beat tracker and turns the beat times it reports into a steady
 * grid. One pass goes through find(): it rewinds the decoder, mixes each chunk down for feed(),
 * which collects the beat times, and calls finish() to fit them. The frames counted on the way
 * give the grid its length.
 */
#include "StreamBeats.h"

#include "MusicDecoder.h"
#include "TempoFit.h"

namespace quenda {

namespace {
// A hop of 256 frames places beats to a few milliseconds.
constexpr uint_t kWindow = 1024;
constexpr uint_t kHop = 256;
}  // namespace

StreamBeats::StreamBeats(uint32_t rate)
    : rate_(rate), tempo_(new_aubio_tempo("default", kWindow, kHop, rate)), in_(new_fvec(kHop)), out_(new_fvec(2)) {}

StreamBeats::~StreamBeats() {
    if (tempo_) del_aubio_tempo(tempo_);
    del_fvec(in_);
    del_fvec(out_);
}

void StreamBeats::feed(const float* mono, size_t frames) {
    frames_ += frames;
    if (!tempo_) return;
    for (size_t i = 0; i < frames; ++i) {
        in_->data[filled_++] = mono[i];
        // The tracker takes whole hops, so a remainder waits in in_ for the next call: after 1000
        // samples, three hops are tracked and 232 wait.
        if (filled_ < kHop) continue;
        filled_ = 0;
        aubio_tempo_do(tempo_, in_, out_);
        if (out_->data[0] != 0) beats_.push_back(aubio_tempo_get_last_s(tempo_));
    }
}

bool StreamBeats::finish(MusicGrid& grid, std::string& error) {
    // aubio gives no tracker for settings it refuses; feed() then only counts frames, and the
    // failure is reported here.
    if (!tempo_) {
        error = "the beat tracker does not take " + std::to_string(rate_) + " Hz";
        return false;
    }
    const double bpm = aubio_tempo_get_bpm(tempo_);
    TempoFit fit;
    // The tracker has no confidence in a tempo that nothing in the sound
    // bears out, such as the onset of a held tone.
    if (!(bpm > 0) || !(aubio_tempo_get_confidence(tempo_) > 0) || !fit.fit(beats_, 60.0 / bpm)) {
        error = "no steady beat found";
        return false;
    }
    grid = MusicGrid::steady(MusicGrid::BEATS, fit.bpm(), fit.firstBeat(), static_cast<double>(frames_) / rate_,
                             MusicGrid::kRowsPerBeat, MusicGrid::kRowsPerBar);
    return true;
}

bool StreamBeats::find(MusicDecoder& decoder, MusicGrid& grid, std::string& error) {
    StreamBeats beats(decoder.rate());
    float stereo[kDecodeChunk * 2];
    float mono[kDecodeChunk];
    decoder.seek(0);
    for (;;) {
        const size_t n = decoder.read(stereo, kDecodeChunk);
        for (size_t i = 0; i < n; ++i) mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
        beats.feed(mono, n);
        if (n < kDecodeChunk) break;
    }
    return beats.finish(grid, error);
}

}  // namespace quenda
