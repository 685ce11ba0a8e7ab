/*
 * Mixes the playing channels for an output and keeps the record from which heard() estimates what
 * the listener hears. mix() gives each buffer a slot in a small ring, where the mixer stores its
 * start and time and each channel stores how much it played. stamp() also measures the pace at
 * which buffers are taken, and heard() uses it to move on between two buffers. advance() moves the
 * channels and the frame count without writing stamps.
 */
#include "Mixer.h"

#include <algorithm>
#include <cstring>

#include "quenda/Ticks.h"

namespace quenda {

namespace {
// The measured pace is the mean of the first buffers' paces, then follows
// the output over about this many buffers.
constexpr int kPaceBuffers = 16;
}  // namespace

void Mixer::stamp(int slot, size_t frames, uint64_t micros) {
    if (stampCount_ > 0) {
        // The pace of the output: frames of the last buffer over the time it
        // took to ask for the next one. A device that stalls or bursts moves
        // it only a little.
        const Stamp& last = stamps_[newest_];
        // Times that do not move on, or gaps of a second or more, such as after a halt, say
        // nothing about the pace and are left out.
        if (micros > last.micros && micros - last.micros < 1000000) {
            const double nominal = XAUDIO_RATE / 1e6;
            const double pace = std::clamp(last.frames / static_cast<double>(micros - last.micros), nominal / 4,
                                           nominal * 4);
            paceSamples_ = std::min(paceSamples_ + 1, kPaceBuffers);
            // A running mean: the first sample replaces the nominal pace entirely, the second
            // counts for half, and from the sixteenth on each counts for a sixteenth.
            framesPerMicro_ += (pace - framesPerMicro_) / paceSamples_;
        }
    }
    stamps_[slot] = {framesOut(), micros, static_cast<uint32_t>(frames)};
    newest_ = slot;
    stampCount_ = std::min(stampCount_ + 1, kBufferStamps);
}

void Mixer::mix(float* out, size_t frames, uint64_t playsFrom) {
    // newest_ starts at -1, so the first buffer takes slot 0; after the last slot the oldest is
    // overwritten.
    const int slot = (newest_ + 1) % kBufferStamps;
    std::memset(out, 0, frames * 2 * sizeof(float));
    // Done even while not running, so that the slot records no frames played and does not keep
    // those of an older buffer.
    for (auto& channel : channels_) channel->beginBuffer(slot);
    if (running_) {
        for (auto& channel : channels_) channel->mixInto(out, frames, volume_);
        for (size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
    // Must come before the count is raised, because the stamp takes framesOut() as the start of
    // this buffer.
    stamp(slot, frames, playsFrom ? playsFrom : TickMicros());
    framesOut_.fetch_add(frames, std::memory_order_relaxed);
}

double Mixer::heard(Channel& channel, uint64_t micros) const {
    double& heard = channel.heardSoFar();
    if (stampCount_ == 0) return heard = static_cast<double>(channel.mixed());
    const Stamp& newest = stamps_[newest_];
    const double since = micros > newest.micros ? static_cast<double>(micros - newest.micros) : 0.0;
    // The output frame the listener hears now.
    const double at = static_cast<double>(newest.start) + std::min(since * framesPerMicro_, static_cast<double>(newest.frames)) -
                      static_cast<double>(latency_);
    // Goes back from the newest buffer to the one that holds `at`. If the newest starts at 2048,
    // 441 frames have passed and the latency is 512, `at` is 1977; in a buffer that starts at 1024
    // this is frame 953.
    for (int i = 0; i < stampCount_; ++i) {
        const int slot = (newest_ - i + kBufferStamps) % kBufferStamps;
        const Stamp& s = stamps_[slot];
        // The oldest stamp is taken even if `at` lies before it; the clamp then counts none of its
        // frames.
        if (at < static_cast<double>(s.start) && i + 1 < stampCount_) continue;
        const double within = std::clamp(at - static_cast<double>(s.start), 0.0, static_cast<double>(channel.slotFrames(slot)));
        // The pace is an estimate that may be corrected downward, so the earlier answer is kept
        // when it is larger.
        heard = std::max(heard, static_cast<double>(channel.slotMixed(slot)) + within);
        break;
    }
    return heard;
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
    // Handles count up from 1, which leaves 0 free to mean that loading failed.
    channels_.push_back(std::make_unique<Channel>(++lastHandle_, std::move(decoder), block, blockSize));
    return lastHandle_;
}

Channel* Mixer::find(XCHANNEL handle) const {
    for (const auto& channel : channels_) {
        // The vector holds pointers, so the channel stays at its address when others are added or
        // removed.
        if (channel->handle() == handle) return channel.get();
    }
    return nullptr;
}

std::unique_ptr<Channel> Mixer::remove(XCHANNEL handle) {
    auto it = std::find_if(channels_.begin(), channels_.end(),
                           [handle](const std::unique_ptr<Channel>& c) { return c->handle() == handle; });
    if (it == channels_.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the channel; the caller decides
    // when it goes.
    std::unique_ptr<Channel> channel = std::move(*it);
    channels_.erase(it);
    return channel;
}

}  // namespace quenda
