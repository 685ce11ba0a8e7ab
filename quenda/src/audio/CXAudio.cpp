/*
 * Plays modules and streams by handing their decoders to one mixer, which a sound, paced or silent
 * output draws from. Init picks the output and can swap it while the channels keep their places;
 * MusicLoad and StreamCreate add a channel and store its analysis under the same handle. Calls
 * that change channels or playback go through Hold, since an output may mix on its own thread.
 * SetOffline drops the output, after which the host pulls the mix through Render. Failures that go
 * through fail() leave a code and a text behind and come back as false or 0.
 */
#include "quenda/CXAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Mixer.h"
#include "ModuleDecoder.h"
#include "MusicAnalysis.h"
#include "PacedOutput.h"
#include "SeamsDetail.h"
#include "SilentOutput.h"
#include "SoundOutput.h"
#include "StreamDecoder.h"
#include "quenda/CXMem.h"
#include "quenda/Report.h"
#include "quenda/Seams.h"
#include "quenda/Ticks.h"

using quenda::seams::trace;

namespace {

// Holds the output still and brings a silent one up to now, for the length
// of one call.
class Hold {
public:
    // A null output is allowed and makes the whole object a no-op. The output must outlive this
    // object, whose destructor unlocks it.
    explicit Hold(quenda::AudioOutput* output) : output_(output) {
        if (!output_) return;
        output_->lock();
        output_->update();
    }
    ~Hold() {
        if (output_) output_->unlock();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    quenda::AudioOutput* output_;
};

}  // namespace

CXAudio::CXAudio(CXMem* mem) : mem_(mem), mixer_(std::make_unique<quenda::Mixer>()) {}

// The output goes first: its thread mixes the channels.
CXAudio::~CXAudio() {
    closeOutput();
    // A stream's analysis reads the channel's block.
    analyses_.clear();
    for (auto& channel : mixer_->channels()) {
        // The block's address and size are read before the channel goes, and the block is freed
        // after it, because the decoder may read from that memory as long as it lives.
        void* block = channel->block();
        const uint64_t size = channel->blockSize();
        channel.reset();
        if (block && mem_) mem_->FreeMem(block, static_cast<size_t>(size));
    }
}

// Returns false so that a caller can report and return in one statement. The error stays until the
// next failure or a completed change of output in Init.
bool CXAudio::fail(XAudioError code, std::string text) {
    error_ = code;
    errorText_ = std::move(text);
    return false;
}

// With device_ at -1, a later Init for the same device number opens it again instead of taking it
// for the current one.
void CXAudio::closeOutput() {
    output_.reset();
    device_ = -1;
}

// The new output is built before the old one closes, so a failure to open leaves the old one
// playing. Asking for the current device changes nothing.
bool CXAudio::Init(int device, uint32_t freq, uint32_t flags) {
    trace("CXAudio", "Init", device, freq, flags);
    if (freq != XAUDIO_RATE) return fail(XAUDIO_ERROR_FREQ, "the mix runs at 44100 Hz, not " + std::to_string(freq));
    if (offline_) return fail(XAUDIO_ERROR_DEVICE, "the music renders offline");
    if (device == device_) return true;
    std::unique_ptr<quenda::AudioOutput> next;
    if (device == 1 && quenda::seams::detail::pacedAudio()) {
        next = std::make_unique<quenda::PacedOutput>(*mixer_, *quenda::seams::detail::pacedAudio());
    } else if (device == 1) {
        std::string why;
        auto sound = quenda::openSoundOutput(*mixer_, why);
        if (!sound) {
            if (!outputFailureTold_) {
                quenda::warnf("AUDIO", "no sound output (%s); the music plays silent", why.c_str());
                outputFailureTold_ = true;
            }
            return fail(XAUDIO_ERROR_DEVICE, why);
        }
        next = std::move(sound);
    } else if (device == 0) {
        next = std::make_unique<quenda::SilentOutput>(*mixer_);
    } else {
        return fail(XAUDIO_ERROR_DEVICE, "there is no output " + std::to_string(device));
    }
    {
        // Time on the old output counts up to the change.
        Hold hold(output_.get());
    }
    closeOutput();
    // What a silent output moved on is decoded to before sound is made of it.
    mixer_->catchUp();
    output_ = std::move(next);
    device_ = device;
    // Starts last, once the decoders have caught up, so that the output's first pull finds the
    // channels in place.
    output_->start();
    error_ = XAUDIO_OK;
    return true;
}

void CXAudio::SetVolume(uint32_t percent) {
    trace("CXAudio", "SetVolume", percent);
    Hold hold(output_.get());
    // Values above 100 count as 100: 50 gives a gain of 0.5, and 250 gives 1.0.
    mixer_->setVolume(static_cast<float>(std::min<uint32_t>(percent, 100)) / 100.0f);
}

XCHANNEL CXAudio::MusicLoad(const void* data, uint32_t length, uint32_t flags) {
    trace("CXAudio", "MusicLoad", length, flags);
    std::string why;
    std::unique_ptr<quenda::ModuleDecoder> decoder = quenda::ModuleDecoder::open(data, length, flags, why);
    if (!decoder) {
        fail(data && length ? XAUDIO_ERROR_FORMAT : XAUDIO_ERROR_EMPTY, why);
        return 0;
    }
    Hold hold(output_.get());
    // The null block says that the channel has no memory to give back: `data` stays the caller's.
    const XCHANNEL channel = mixer_->add(std::move(decoder), nullptr, 0);
    analyses_[channel] = quenda::MusicAnalysis::forModule(data, length, flags);
    return channel;
}

XCHANNEL CXAudio::StreamCreate(void* data, uint64_t length, uint32_t flags) {
    trace("CXAudio", "StreamCreate", length, flags);
    std::string why;
    std::unique_ptr<quenda::StreamDecoder> decoder =
        quenda::StreamDecoder::open(data, length, (flags & XAUDIO_LOOP) != 0, why);
    // On failure `data` is not freed here and remains the caller's; on success it goes with the
    // channel and is freed through mem_.
    if (!decoder) {
        fail(data && length ? XAUDIO_ERROR_FORMAT : XAUDIO_ERROR_EMPTY, why);
        return 0;
    }
    Hold hold(output_.get());
    const XCHANNEL channel = mixer_->add(std::move(decoder), data, length);
    analyses_[channel] = quenda::MusicAnalysis::forStream(data, length);
    return channel;
}

bool CXAudio::ChannelFree(XCHANNEL channel) {
    trace("CXAudio", "ChannelFree", channel);
    // The analysis goes first because a stream's analysis reads the block that is freed below.
    analyses_.erase(channel);
    std::unique_ptr<quenda::Channel> gone;
    {
        Hold hold(output_.get());
        // Only the removal needs the output held. The decoder is destroyed after the lock is
        // released, when the mixer can no longer reach it.
        gone = mixer_->remove(channel);
    }
    if (!gone) return fail(XAUDIO_ERROR_HANDLE, "no channel " + std::to_string(channel));
    void* block = gone->block();
    const uint64_t size = gone->blockSize();
    gone.reset();
    if (block && mem_) mem_->FreeMem(block, static_cast<size_t>(size));
    return true;
}

bool CXAudio::Start() {
    trace("CXAudio", "Start");
    Hold hold(output_.get());
    mixer_->setRunning(true);
    return true;
}

bool CXAudio::Stop() {
    trace("CXAudio", "Stop");
    Hold hold(output_.get());
    mixer_->setRunning(false);
    // Stops the channels as well, where Pause leaves their playing state alone for Start to
    // resume.
    mixer_->stopAll();
    return true;
}

bool CXAudio::Pause() {
    trace("CXAudio", "Pause");
    Hold hold(output_.get());
    mixer_->setRunning(false);
    return true;
}

bool CXAudio::ChannelPlay(XCHANNEL channel, bool restart) {
    trace("CXAudio", "ChannelPlay", channel, restart);
    Hold hold(output_.get());
    quenda::Channel* c = mixer_->find(channel);
    if (!c) return fail(XAUDIO_ERROR_HANDLE, "no channel " + std::to_string(channel));
    c->play(restart);
    return true;
}

// A stream plays from memory: there is nothing buffered to flush.
bool CXAudio::StreamPlay(XCHANNEL stream, bool, uint32_t) { return ChannelPlay(stream, false); }

bool CXAudio::ChannelIsPlaying(XCHANNEL channel) const {
    // The hold brings a silent output up to now, so the answer does not date from the previous
    // call.
    Hold hold(output_.get());
    const quenda::Channel* c = mixer_->find(channel);
    return c && c->playing();
}

uint64_t CXAudio::ChannelGetPosition(XCHANNEL channel) {
    Hold hold(output_.get());
    const quenda::Channel* c = mixer_->find(channel);
    if (!c) {
        fail(XAUDIO_ERROR_HANDLE, "no channel " + std::to_string(channel));
        return 0;
    }
    // Counted in frames of the channel's own rate, unlike the heard and mixed times, which run at
    // the mix rate.
    return c->position() * XAUDIO_FRAME_BYTES;
}

bool CXAudio::ChannelSetPosition(XCHANNEL channel, uint64_t bytes) {
    trace("CXAudio", "ChannelSetPosition", channel, bytes);
    Hold hold(output_.get());
    quenda::Channel* c = mixer_->find(channel);
    if (!c) return fail(XAUDIO_ERROR_HANDLE, "no channel " + std::to_string(channel));
    // The division drops an incomplete frame, so playback lands on a frame's start.
    c->setPosition(bytes / XAUDIO_FRAME_BYTES);
    return true;
}

uint64_t CXAudio::ChannelSeconds2Bytes(XCHANNEL channel, double seconds) const {
    const quenda::Channel* c = mixer_->find(channel);
    // Written as a negation so that NaN gives 0 too, like zero and negative times.
    if (!c || !(seconds > 0)) return 0;
    // Rounds to a whole frame before scaling, so the result is always a frame boundary: 1.5 s at
    // 48000 Hz is 72000 frames.
    return static_cast<uint64_t>(std::llround(seconds * c->rate())) * XAUDIO_FRAME_BYTES;
}

double CXAudio::ChannelBytes2Seconds(XCHANNEL channel, uint64_t bytes) const {
    const quenda::Channel* c = mixer_->find(channel);
    if (!c) return 0;
    return static_cast<double>(bytes / XAUDIO_FRAME_BYTES) / c->rate();
}

uint64_t CXAudio::ChannelGetLength(XCHANNEL channel) const {
    const quenda::Channel* c = mixer_->find(channel);
    return c ? c->length() * XAUDIO_FRAME_BYTES : 0;
}

double CXAudio::ChannelGetHeardSeconds(XCHANNEL channel) {
    Hold hold(output_.get());
    quenda::Channel* c = mixer_->find(channel);
    if (!c) {
        fail(XAUDIO_ERROR_HANDLE, "no channel " + std::to_string(channel));
        return 0;
    }
    // The silent output has no buffers: what it played is heard at once.
    const double frames = device_ == 1 ? mixer_->heard(*c, quenda::TickMicros()) : static_cast<double>(c->mixed());
    // Either count is in frames at the mix rate, whatever the channel's own rate: 66150 frames are
    // 1.5 s.
    return frames / XAUDIO_RATE;
}

// Does not take off what the output still holds, so on a sound device it can run ahead of the
// heard time. An unknown channel gives 0 and sets no error.
double CXAudio::ChannelGetMixedSeconds(XCHANNEL channel) {
    Hold hold(output_.get());
    const quenda::Channel* c = mixer_->find(channel);
    return c ? static_cast<double>(c->mixed()) / XAUDIO_RATE : 0.0;
}

bool CXAudio::ChannelStopAt(XCHANNEL channel, double mixedSeconds) {
    trace("CXAudio", "ChannelStopAt", channel, mixedSeconds);
    Hold hold(output_.get());
    quenda::Channel* c = mixer_->find(channel);
    if (!c) return fail(XAUDIO_ERROR_HANDLE, "no channel " + std::to_string(channel));
    // The time is on the scale of ChannelGetMixedSeconds, which runs on through loops and seeks,
    // not a place in the music: 2.5 s becomes frame 110250. A negative time cancels an earlier
    // stop.
    c->stopAt(mixedSeconds < 0 ? UINT64_MAX : static_cast<uint64_t>(std::llround(mixedSeconds * XAUDIO_RATE)));
    return true;
}

// The caller must not keep the pointer past ChannelFree, which erases the analysis. For an unknown
// channel `why` is left untouched.
const MusicGrid* CXAudio::ChannelGetGrid(XCHANNEL channel, std::string* why) {
    auto it = analyses_.find(channel);
    if (it == analyses_.end()) return nullptr;
    const MusicGrid& grid = it->second->grid();
    if (why) *why = it->second->error();
    return &grid;
}

MusicSpectrum* CXAudio::ChannelGetSpectrum(XCHANNEL channel) {
    auto it = analyses_.find(channel);
    return it == analyses_.end() ? nullptr : &it->second->spectrum();
}

const MusicWaveform* CXAudio::ChannelGetWaveform(XCHANNEL channel, bool wait) {
    auto it = analyses_.find(channel);
    if (it == analyses_.end()) return nullptr;
    return wait ? &it->second->waveform() : it->second->waveformSoon();
}

// Does not bring a silent output up to now, as Hold does. Init and SetOffline replace the output,
// so neither belongs between Lock and Unlock.
void CXAudio::Lock() {
    if (output_) output_->lock();
}

void CXAudio::Unlock() {
    if (output_) output_->unlock();
}

uint64_t CXAudio::FramesOut() const {
    Hold hold(output_.get());
    return mixer_->framesOut();
}

// Moves the same channels on that an output would; once offline there is no output and the hold
// does nothing.
void CXAudio::Render(float* stereo, uint32_t frames) {
    Hold hold(output_.get());
    mixer_->mix(stereo, frames);
}

void CXAudio::SetOffline() {
    trace("CXAudio", "SetOffline");
    if (output_) {
        {
            // Time on the output counts up to the change.
            Hold hold(output_.get());
        }
        closeOutput();
        // Render goes on from where a silent output left the channels.
        mixer_->catchUp();
    }
    // From here on Init refuses every device, so no output can compete with Render for the
    // channels.
    offline_ = true;
}
