// One piece of music in the mixer: its decoder, whether it plays, and where.
#pragma once

#include <cstdint>
#include <memory>

#include "MusicDecoder.h"
#include "Resampler.h"
#include "quenda/CXAudio.h"

namespace quenda {

// Buffers of the output whose start the mixer remembers.
constexpr int kBufferStamps = 4;

class Channel {
public:
    // `block`: memory the decoder reads from, given back to the engine's
    // heap with the channel (null when the decoder keeps its own copy).
    Channel(XCHANNEL handle, std::unique_ptr<MusicDecoder> decoder, void* block, uint64_t blockSize);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    XCHANNEL handle() const { return handle_; }
    void* block() const { return block_; }
    uint64_t blockSize() const { return blockSize_; }

    uint32_t rate() const { return decoder_->rate(); }
    uint64_t length() const { return decoder_->length(); }
    bool playing() const { return playing_; }

    // From where it is, or from the start when `restart` or at its end.
    void play(bool restart);
    void stop() { playing_ = false; }

    // In frames of the channel's own rate.
    uint64_t position() const;
    void setPosition(uint64_t frame);

    // Frames at the mix rate it has played since it was made: it counts on
    // through loops and seeks.
    uint64_t mixed() const { return mixed_; }
    // The mixer begins its buffer `slot`: mixed() now, and what mixInto
    // plays of it.
    void beginBuffer(int slot) {
        slot_ = slot;
        slotMixed_[slot] = mixed_;
        slotFrames_[slot] = 0;
    }
    uint64_t slotMixed(int slot) const { return slotMixed_[slot]; }
    uint32_t slotFrames(int slot) const { return slotFrames_[slot]; }
    // It stops by itself once mixed() reaches `frames` (UINT64_MAX: never).
    void stopAt(uint64_t frames) { stopAt_ = frames; }
    // The most the listener was told to have heard, which never goes back.
    double& heardSoFar() { return heard_; }

    // Adds `frames` frames at the mix rate, times `gain`, to `out`; a channel
    // that reaches its end stops there.
    void mixInto(float* out, size_t frames, float gain);
    // Moves on by `frames` at the mix rate without decoding, as a silent
    // output plays.
    void advance(uint64_t frames);
    // Takes the decoder to where advance() left the channel.
    void catchUp();

private:
    size_t render(float* stereo, size_t frames);
    uint64_t wrap(uint64_t frame, bool& ended) const;

    XCHANNEL handle_;
    std::unique_ptr<MusicDecoder> decoder_;
    void* block_;
    uint64_t blockSize_;
    std::unique_ptr<Resampler> resampler_;  // for a rate other than the mix rate
    bool playing_ = false;
    bool atEnd_ = false;
    bool behind_ = false;  // the decoder is not where position() says
    uint64_t advanced_ = 0;
    double advanceRemainder_ = 0;
    uint64_t mixed_ = 0;
    uint64_t stopAt_ = UINT64_MAX;
    int slot_ = 0;
    uint64_t slotMixed_[kBufferStamps] = {};
    uint32_t slotFrames_[kBufferStamps] = {};
    double heard_ = 0;
    float scratch_[kDecodeChunk * 2] = {};
};

}  // namespace quenda
