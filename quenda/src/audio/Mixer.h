// Sums the channels that play into the output's buffer. The output calls
// mix() from its own thread, under its lock; everything else runs on the
// engine's thread under the same lock.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Channel.h"

namespace quenda {

class Mixer {
public:
    Mixer() { channels_.reserve(8); }

    // Writes `frames` stereo frames: silence while the output does not run.
    void mix(float* out, size_t frames);
    // The silent output's way of playing: positions move, nothing decodes.
    void advance(uint64_t frames);
    void catchUp();

    void setRunning(bool running) { running_ = running; }
    void setVolume(float volume) { volume_ = volume; }
    void stopAll();

    XCHANNEL add(std::unique_ptr<MusicDecoder> decoder, void* block, uint64_t blockSize);
    Channel* find(XCHANNEL handle) const;
    std::unique_ptr<Channel> remove(XCHANNEL handle);
    std::vector<std::unique_ptr<Channel>>& channels() { return channels_; }

    uint64_t framesOut() const { return framesOut_.load(std::memory_order_relaxed); }

private:
    std::vector<std::unique_ptr<Channel>> channels_;
    XCHANNEL lastHandle_ = 0;
    bool running_ = false;
    float volume_ = 1.0f;
    std::atomic<uint64_t> framesOut_{0};
};

}  // namespace quenda
