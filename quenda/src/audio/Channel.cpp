/*
 * Plays one decoder into the mix, through a resampler if its rate differs from the mix rate.
 * mixInto() really decodes, while advance() only works out the new position and marks the decoder
 * as behind. catchUp() later seeks the decoder there, and mixInto() calls it before it renders.
 * Music positions follow loops and seeks; mixed_ only grows.
 */
#include "Channel.h"

#include <algorithm>

namespace quenda {

Channel::Channel(XCHANNEL handle, std::unique_ptr<MusicDecoder> decoder, void* block, uint64_t blockSize)
    : handle_(handle), decoder_(std::move(decoder)), block_(block), blockSize_(blockSize) {
    if (decoder_->rate() != XAUDIO_RATE) {
        resampler_ = std::make_unique<Resampler>(decoder_->rate(), XAUDIO_RATE);
        resampler_->reset(decoder_->position());
    }
}

// The decoder goes first: it may still read the block, which the owner of
// the channel frees after it.
Channel::~Channel() { decoder_.reset(); }

void Channel::play(bool restart) {
    if (restart || atEnd_) setPosition(0);
    playing_ = true;
}

uint64_t Channel::position() const {
    if (behind_) return advanced_;
    const uint64_t at = resampler_ ? resampler_->position() : decoder_->position();
    return length() > 0 ? std::min(at, length()) : at;
}

uint64_t Channel::wrap(uint64_t frame, bool& ended) const {
    ended = false;
    const uint64_t end = length();
    if (end == 0 || frame < end) return frame;
    const uint64_t start = decoder_->loopStart();
    // With a loop from 100 to 1000, frame 1950 becomes 100 + 1850 % 900 = 150. Music of unknown
    // length (0) has already returned unwrapped, and music that does not loop stops at its end.
    if (decoder_->loops() && end > start) return start + (frame - start) % (end - start);
    ended = true;
    return end;
}

void Channel::setPosition(uint64_t frame) {
    bool ended = false;
    frame = wrap(frame, ended);
    decoder_->seek(frame);
    if (resampler_) resampler_->reset(decoder_->position());
    behind_ = false;
    advanceRemainder_ = 0;
    atEnd_ = ended;
}

size_t Channel::render(float* stereo, size_t frames) {
    return resampler_ ? resampler_->produce(*decoder_, stereo, frames) : decoder_->read(stereo, frames);
}

void Channel::mixInto(float* out, size_t frames, float gain) {
    if (!playing_) return;
    catchUp();
    // With 900 mixed, a stop at 1000 and 512 frames wanted, 100 are still mixed below although
    // playing_ is already false.
    if (mixed_ + frames >= stopAt_) {
        // Only up to where it was told to stop.
        frames = static_cast<size_t>(stopAt_ > mixed_ ? stopAt_ - mixed_ : 0);
        playing_ = false;
    }
    for (size_t done = 0; done < frames;) {
        const size_t want = std::min(kDecodeChunk, frames - done);
        const size_t got = render(scratch_, want);
        float* to = out + 2 * done;
        for (size_t i = 0; i < 2 * got; ++i) to[i] += scratch_[i] * gain;
        done += got;
        mixed_ += got;
        slotFrames_[slot_] += static_cast<uint32_t>(got);
        // Fewer frames than asked for means the music has ended; atEnd_ makes the next play()
        // begin from the start.
        if (got < want) {
            playing_ = false;
            atEnd_ = true;
            return;
        }
    }
}

void Channel::advance(uint64_t frames) {
    if (!playing_ || frames == 0) return;
    mixed_ += frames;
    // The fraction is carried over so that short steps do not drift. At 22050 Hz, 441 mix frames
    // are 220.5 of the channel's: the first step moves 220 and keeps 0.5, the next moves 221.
    const double exact = static_cast<double>(frames) * rate() / XAUDIO_RATE + advanceRemainder_;
    const uint64_t whole = static_cast<uint64_t>(exact);
    advanceRemainder_ = exact - static_cast<double>(whole);
    bool ended = false;
    // While the decoder is behind, position() returns advanced_, so steps in a row add up without
    // a seek.
    advanced_ = wrap(position() + whole, ended);
    behind_ = true;
    if (ended) {
        playing_ = false;
        atEnd_ = true;
    }
}

void Channel::catchUp() {
    if (!behind_) return;
    // setPosition() clears the remainder and works out atEnd_ anew, as for a real seek. Here the
    // music has not jumped, so both are put back.
    const double remainder = advanceRemainder_;
    const bool ended = atEnd_;
    setPosition(advanced_);
    advanceRemainder_ = remainder;
    atEnd_ = ended;
}

}  // namespace quenda
