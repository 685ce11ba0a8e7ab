#include "Mixer.h"

#include <algorithm>
#include <cstring>

namespace quenda {

void Mixer::mix(float* out, size_t frames) {
    std::memset(out, 0, frames * 2 * sizeof(float));
    if (running_) {
        for (auto& channel : channels_) channel->mixInto(out, frames, volume_);
    }
    framesOut_.fetch_add(frames, std::memory_order_relaxed);
}

void Mixer::advance(uint64_t frames) {
    if (running_) {
        for (auto& channel : channels_) channel->advance(frames);
    }
    framesOut_.fetch_add(frames, std::memory_order_relaxed);
}

void Mixer::catchUp() {
    for (auto& channel : channels_) channel->catchUp();
}

void Mixer::stopAll() {
    for (auto& channel : channels_) channel->stop();
}

XCHANNEL Mixer::add(std::unique_ptr<MusicDecoder> decoder, void* block, uint64_t blockSize) {
    channels_.push_back(std::make_unique<Channel>(++lastHandle_, std::move(decoder), block, blockSize));
    return lastHandle_;
}

Channel* Mixer::find(XCHANNEL handle) const {
    for (const auto& channel : channels_) {
        if (channel->handle() == handle) return channel.get();
    }
    return nullptr;
}

std::unique_ptr<Channel> Mixer::remove(XCHANNEL handle) {
    auto it = std::find_if(channels_.begin(), channels_.end(),
                           [handle](const std::unique_ptr<Channel>& c) { return c->handle() == handle; });
    if (it == channels_.end()) return nullptr;
    std::unique_ptr<Channel> channel = std::move(*it);
    channels_.erase(it);
    return channel;
}

}  // namespace quenda
