// The spectrum of a piece of music at any moment of it: blocks of its sound,
// each centred on its time, through an FFT. It decodes the music apart from
// what plays, so a moment gives the same spectrum however it was reached
// (playing on, after a seek, rendered offline).
#pragma once

#include <cstdint>
#include <memory>

namespace quenda {
class MusicDecoder;
}

class MusicSpectrum {
public:
    // Frames of one block, and between the centres of two blocks.
    static constexpr uint32_t kBlock = 2048;
    static constexpr uint32_t kHop = 512;
    static constexpr uint32_t kBins = kBlock / 2 + 1;

    explicit MusicSpectrum(std::unique_ptr<quenda::MusicDecoder> decoder);
    ~MusicSpectrum();
    MusicSpectrum(const MusicSpectrum&) = delete;
    MusicSpectrum& operator=(const MusicSpectrum&) = delete;

    uint32_t rate() const;
    double binHz() const { return static_cast<double>(rate()) / kBlock; }
    // The block whose centre is nearest `seconds`, and the centre's time.
    int64_t blockAt(double seconds) const;
    double blockTime(int64_t block) const;

    // The amplitude of each of the kBins frequencies in block `block` (a
    // sine of amplitude A on a bin's frequency reads A there); before the
    // music and after it, silence.
    const float* amplitudes(int64_t block);
    // The amplitude of what sounds between `lowHz` and `highHz` in block
    // `block`: a sine of amplitude A inside the band reads A.
    float bandLevel(int64_t block, double lowHz, double highHz);
    // `count` samples of the sound (both channels mixed, -1 to 1) centred
    // on block `block`'s centre.
    void waveform(int64_t block, float* out, uint32_t count);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
