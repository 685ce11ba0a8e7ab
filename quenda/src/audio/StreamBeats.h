// The tempo of a sound file and where its beats fall, found by aubio's beat
// tracker over the whole file and fitted to a steady grid.
#pragma once

#include <aubio/aubio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quenda/MusicGrid.h"

namespace quenda {

class MusicDecoder;

class StreamBeats {
public:
    explicit StreamBeats(uint32_t rate);
    ~StreamBeats();
    StreamBeats(const StreamBeats&) = delete;
    StreamBeats& operator=(const StreamBeats&) = delete;

    // The next `frames` mono samples of the music.
    void feed(const float* mono, size_t frames);
    // A steady grid of the beats fed; false with the reason in `error` when
    // no steady beat was found.
    bool finish(MusicGrid& grid, std::string& error);

    // Decodes `decoder` from its start to its end (it is left there) and
    // finds its grid.
    static bool find(MusicDecoder& decoder, MusicGrid& grid, std::string& error);

private:
    uint32_t rate_;
    aubio_tempo_t* tempo_;
    fvec_t* in_;
    fvec_t* out_;
    size_t filled_ = 0;  // samples waiting in in_
    uint64_t frames_ = 0;
    std::vector<double> beats_;
};

}  // namespace quenda
