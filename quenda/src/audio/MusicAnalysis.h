// What is known of a channel's music beyond its sound: its time grid, its
// spectrum and its waveform, each made the first time it is asked for, from the music's bytes
// and a decoder of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "quenda/MusicGrid.h"
#include "quenda/MusicSpectrum.h"
#include "quenda/MusicWaveform.h"

namespace quenda {

class MusicDecoder;

class MusicAnalysis {
public:
    // A module: its bytes are copied (the decoder that plays keeps none).
    static std::unique_ptr<MusicAnalysis> forModule(const void* data, size_t size, uint32_t flags);
    // A stream: its bytes are the channel's block, which outlives this.
    static std::unique_ptr<MusicAnalysis> forStream(const void* data, uint64_t size);

    // The grid; when none is found (a stream without a steady beat), a
    // steady one at 120 beats a minute from 0, with the reason in error().
    const MusicGrid& grid();
    const std::string& error() const { return error_; }
    MusicSpectrum& spectrum();
    const MusicWaveform& waveform();
    // The waveform without waiting for it: the first call starts making it
    // on a thread of its own (or makes it at once where no thread can be
    // started); null until it is made.
    const MusicWaveform* waveformSoon();

    ~MusicAnalysis();
    MusicAnalysis(const MusicAnalysis&) = delete;
    MusicAnalysis& operator=(const MusicAnalysis&) = delete;

private:
    MusicAnalysis(bool module, const void* data, uint64_t size, uint32_t flags);
    // A decoder of the music that plays it once, from its start.
    std::unique_ptr<MusicDecoder> decoder() const;

    bool module_;
    std::vector<unsigned char> copy_;
    const void* data_;
    uint64_t size_;
    uint32_t flags_;
    std::unique_ptr<MusicGrid> grid_;
    std::string error_;
    std::unique_ptr<MusicSpectrum> spectrum_;
    std::unique_ptr<MusicWaveform> waveform_;
    std::thread maker_;  // making waveform_ while made_ is false
    std::atomic<bool> made_{false};
};

}  // namespace quenda
