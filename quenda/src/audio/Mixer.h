// Sums the channels that play into the output's buffer. The output calls
// mix() from its own thread, under its lock; everything else runs on the
// engine's thread under the same lock.
//
// Each buffer is stamped with the time the output asked for it, so that the
// engine can tell which frame of a channel the listener hears now: the
// output plays a buffer from the moment it asks for the next one, after the
// frames its device still holds (its latency).
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Channel.h"

namespace quenda {

class Mixer {
public:
    Mixer() { channels_.reserve(8); }

    // Writes `frames` stereo frames, each sample within [-1, 1] (a loud mix
    // would wrap or crack on an integer device); silence while the output
    // does not run. `playsFrom`: when the output begins to play them
    // (TickMicros); 0 for the moment the mix is done.
    void mix(float* out, size_t frames, uint64_t playsFrom = 0);
    // The silent output's way of playing: positions move, nothing decodes.
    void advance(uint64_t frames);
    void catchUp();

    void setRunning(bool running) { running_ = running; }
    void setVolume(float volume) { volume_ = volume; }
    void stopAll();
    // Frames the device holds beyond the buffer being filled.
    void setLatency(uint32_t frames) { latency_ = frames; }

    XCHANNEL add(std::unique_ptr<MusicDecoder> decoder, void* block, uint64_t blockSize);
    Channel* find(XCHANNEL handle) const;
    std::unique_ptr<Channel> remove(XCHANNEL handle);
    std::vector<std::unique_ptr<Channel>>& channels() { return channels_; }

    uint64_t framesOut() const { return framesOut_.load(std::memory_order_relaxed); }

    // The channel's frames (Channel::mixed) that the listener has heard by
    // `micros`: what was mixed, less what the output still holds, moved on
    // between two buffers at the pace the output has been taking them, never
    // past the newest buffer and never backward. Without stamps (no device
    // has asked for a buffer yet), what was mixed.
    double heard(Channel& channel, uint64_t micros) const;

private:
    struct Stamp {
        uint64_t start = 0;   // framesOut() before the buffer
        uint64_t micros = 0;  // when it was asked for
        uint32_t frames = 0;
    };
    void stamp(int slot, size_t frames, uint64_t micros);

    std::vector<std::unique_ptr<Channel>> channels_;
    XCHANNEL lastHandle_ = 0;
    bool running_ = false;
    float volume_ = 1.0f;
    std::atomic<uint64_t> framesOut_{0};
    Stamp stamps_[kBufferStamps];
    int newest_ = -1;
    int stampCount_ = 0;
    double framesPerMicro_ = XAUDIO_RATE / 1e6;  // the pace the output takes frames at
    int paceSamples_ = 0;
    uint32_t latency_ = 0;
};

}  // namespace quenda
