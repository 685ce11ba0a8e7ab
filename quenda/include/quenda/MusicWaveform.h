// The loudness of a piece of music over its length, for drawing it under a
// timeline: the peak of each short block of its decoded sound, found once
// from a decoder of its own, then read at any zoom without decoding again.
#pragma once

#include <cstdint>
#include <vector>

namespace quenda {
class MusicDecoder;
}

class MusicWaveform {
public:
    // Frames of one block: about 6 ms at 44.1 kHz, finer than a column of
    // the timeline at any useful zoom.
    static constexpr uint32_t kBlockFrames = 256;
    // Music longer than this is drawn to here: a looping piece has no end.
    static constexpr double kMostSeconds = 3600.0;

    // Decodes the whole piece from its start.
    explicit MusicWaveform(quenda::MusicDecoder& decoder);

    // The piece's length as decoded.
    double seconds() const { return seconds_; }
    // The highest peak (0 to 1, both channels) between the two times; 0
    // where no music is. A span shorter than a block reads the block it is in.
    float peak(double from, double to) const;

private:
    std::vector<float> peaks_;  // one a block
    double blockSeconds_ = 0.0;
    double seconds_ = 0.0;
};
