#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CXMem;
class MusicGrid;
class MusicSpectrum;
class MusicWaveform;

namespace quenda {
class AudioOutput;
class Mixer;
class MusicAnalysis;
}  // namespace quenda

// Handle of a music channel; 0 is no channel.
using XCHANNEL = uint32_t;

// Everything is mixed at this rate, in stereo float.
constexpr uint32_t XAUDIO_RATE = 44100;
// Bytes of one frame of a channel: two floats.
constexpr uint32_t XAUDIO_FRAME_BYTES = 8;

// Flags of MusicLoad and StreamCreate.
constexpr uint32_t XAUDIO_LOOP = 0x4;           // start again at the end (a module at its restart point)
constexpr uint32_t XAUDIO_MUSIC_RAMPS = 0x400;  // softer volume ramps between notes
constexpr uint32_t XAUDIO_MUSIC_SURROUND = 0x800;  // a wider stereo field
constexpr uint32_t XAUDIO_MUSIC_POSRESET = 0x8000; // notes stop when the position moves (always so here)

enum XAudioError {
    XAUDIO_OK = 0,
    XAUDIO_ERROR_DEVICE,    // no such output, or it would not open
    XAUDIO_ERROR_FREQ,      // a rate other than XAUDIO_RATE
    XAUDIO_ERROR_EMPTY,     // no data
    XAUDIO_ERROR_FORMAT,    // data the loader does not read
    XAUDIO_ERROR_HANDLE,    // no such channel
};

// Music output: channels of module music (libopenmpt) and of streams
// (libsndfile), mixed on SDL's audio callback.
//
// Output 1 is the default sound output; output 0 is silent but keeps time by
// the engine's tick counter, so positions still move as the music would.
// Channels live in the module, not in the output: they can be loaded before
// an output opens and keep their positions when it changes.
//
// The output runs or not (Start, Stop, Pause); each channel plays or not.
// A channel sounds while both do. Positions are in bytes of the channel's
// own decoded frames: XAUDIO_FRAME_BYTES a frame, at its own rate.
class CXAudio {
public:
    explicit CXAudio(CXMem* mem);
    ~CXAudio();
    CXAudio(const CXAudio&) = delete;
    CXAudio& operator=(const CXAudio&) = delete;

    // Opens output `device` (0 or 1) at `freq` Hz; asking for the output
    // that is open keeps it. `flags` have no meaning yet and are ignored.
    bool Init(int device, uint32_t freq, uint32_t flags);
    // The open output, or -1.
    int GetDevice() const { return device_; }
    // Master volume, 0 to 100.
    void SetVolume(uint32_t percent);

    // Module music from `length` bytes, copied; 0 when they are no module.
    XCHANNEL MusicLoad(const void* data, uint32_t length, uint32_t flags);
    // A stream decoded from `length` bytes of `data`, a block from the
    // engine's CXMem. On success the stream owns the block and gives it back
    // when freed; on failure (0) the caller keeps it.
    XCHANNEL StreamCreate(void* data, uint64_t length, uint32_t flags);
    // Frees a channel of either kind.
    bool ChannelFree(XCHANNEL channel);

    // The output runs; channels that play sound again.
    bool Start();
    // The output stops and every channel with it; positions stay.
    bool Stop();
    // The output pauses; the channels keep playing and go on at Start.
    bool Pause();

    // The channel plays, from where it is (from the start when `restart`,
    // or when it had reached its end).
    bool ChannelPlay(XCHANNEL channel, bool restart);
    bool MusicPlay(XCHANNEL music) { return ChannelPlay(music, false); }
    bool StreamPlay(XCHANNEL stream, bool flush, uint32_t flags);
    bool ChannelIsPlaying(XCHANNEL channel) const;

    uint64_t ChannelGetPosition(XCHANNEL channel);
    // Lands on the exact frame; a looping channel wraps past its end, another
    // one stops there.
    bool ChannelSetPosition(XCHANNEL channel, uint64_t bytes);
    uint64_t ChannelSeconds2Bytes(XCHANNEL channel, double seconds) const;
    double ChannelBytes2Seconds(XCHANNEL channel, uint64_t bytes) const;
    // The channel's length in bytes (a looping module: its first pass).
    uint64_t ChannelGetLength(XCHANNEL channel) const;

    // Seconds of the channel's music that the listener has heard since it was
    // loaded, counting on through loops and seeks and stopping where it
    // stops. On a sound output: what was mixed, less what the output still
    // holds (its buffer and its device's latency), moved on smoothly between
    // buffers, never backward. On the silent output: what was played.
    double ChannelGetHeardSeconds(XCHANNEL channel);
    // Seconds of the channel's music mixed so far: a change made now is heard
    // once ChannelGetHeardSeconds reaches this.
    double ChannelGetMixedSeconds(XCHANNEL channel);
    // The channel stops by itself, to the frame, once ChannelGetMixedSeconds
    // would pass `mixedSeconds`; a negative value takes the stop away.
    bool ChannelStopAt(XCHANNEL channel, double mixedSeconds);

    // The channel's time grid: a module's rows, a stream's beats. Found the
    // first time it is asked for (a stream is decoded whole for it), then
    // kept; null for no channel. `why`, when given, says why a stream's
    // grid is a default one (its source is then MusicGrid::NONE).
    const MusicGrid* ChannelGetGrid(XCHANNEL channel, std::string* why = nullptr);
    // The spectrum of the channel's music at any time, decoded apart from
    // what plays; null for no channel. It lives as long as the channel.
    MusicSpectrum* ChannelGetSpectrum(XCHANNEL channel);
    // The channel's waveform, decoded whole apart from what plays the first
    // time it is asked for, then kept; null for no channel. Without `wait`,
    // the first call starts decoding it on a thread of its own and null
    // comes back until it is done.
    const MusicWaveform* ChannelGetWaveform(XCHANNEL channel, bool wait = true);

    // Why the last call that failed did so, as a code and as text.
    XAudioError ErrorGetCode() const { return error_; }
    const std::string& ErrorText() const { return errorText_; }

    // Holds the mixer between two buffers: calls made while it is held take
    // effect at the same frame of the output. Pairs nest.
    void Lock();
    void Unlock();
    // Frames handed to the output since it opened (silent ones included).
    uint64_t FramesOut() const;
    // Mixes the next `frames` frames into `stereo` as the output would, for
    // rendering without a device.
    void Render(float* stereo, uint32_t frames);
    // From now on no output opens (Init fails without a word) and the open
    // one closes: the music moves only as Render takes it, never aloud and
    // never by the clock. For rendering a show to a file.
    void SetOffline();

private:
    bool fail(XAudioError code, std::string text);
    void closeOutput();

    CXMem* mem_;
    std::unique_ptr<quenda::Mixer> mixer_;
    std::unique_ptr<quenda::AudioOutput> output_;
    // Used on the engine's thread only, never by the mixer.
    std::map<XCHANNEL, std::unique_ptr<quenda::MusicAnalysis>> analyses_;
    int device_ = -1;
    bool offline_ = false;
    bool outputFailureTold_ = false;
    XAudioError error_ = XAUDIO_OK;
    std::string errorText_;
};
