// Music for the audio tests and ways to look at what was played: fixtures
// made at test time, decoding straight through libopenmpt and libsndfile,
// and SDL's disk driver capturing the output.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Files.h"
#include "quenda/CXAudio.h"
#include "quenda/CXMem.h"

// An audio module over a heap of its own, with music loaded as the player
// loads it: a module copied, a stream from a block of the heap.
struct AudioModule {
    AudioModule() { mem.InitHeap(64u << 20, 0); }
    // The channel; the test fails when the bytes do not load.
    XCHANNEL load(const std::string& bytes, bool module = false);

    CXMem mem;
    CXAudio audio{&mem};
};

// Interleaved stereo float frames.
using Frames = std::vector<float>;
constexpr int kRate = 44100;
inline size_t framesIn(double seconds, int rate = kRate) { return static_cast<size_t>(seconds * rate + 0.5); }

// The bundled show's module, the output of tools/music.
std::string sampleModule();

// A sound file of `seconds` of sound that never repeats (noise under a
// moving envelope and a sweep), so that a stretch of it matches itself in
// one place only. `format` is a libsndfile major format, e.g. SF_FORMAT_OGG.
std::string soundFile(int format, double seconds, int rate = kRate, int channels = 2);
std::string oggFile(double seconds);
// A sine of `hz` at `amplitude` in every channel, as WAV of `subformat`
// (a libsndfile subformat: SF_FORMAT_PCM_16, SF_FORMAT_FLOAT...).
std::string toneFile(double seconds, int rate, int channels, double hz, double amplitude = 0.5, int subformat = 0x0002);
// A mono WAV at 44.1 kHz of `seconds`: a click of 10 ms at every beat of
// `bpm` from `firstBeat` seconds on.
std::string clickTrack(double bpm, double firstBeat, double seconds);

// Music that tells where it is: stereo FLAC at 44.1 kHz whose frame i holds
// i + 1 (left: the low 15 bits, right: the rest, each over 32768), so that
// any frame an output plays names the frame of the music it came from.
std::string rampFile(double seconds);
// The music frame that frame `i` of a played `f` came from; -1 for silence.
long rampFrame(const Frames& f, size_t i);

// What the libraries themselves decode: the module with its default
// settings from the start, the sound file whole.
Frames decodeModule(const std::string& bytes, double seconds);
Frames decodeStream(const std::string& bytes);

// Sets an environment variable while it lives.
class EnvOverride {
public:
    EnvOverride(const char* name, const std::string& value);
    ~EnvOverride();
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string name_;
    std::string saved_;
    bool was_;
};

// While it lives, SDL's disk driver is the audio output and writes what it
// plays to a file, waiting `delayMs` after each buffer of 1024 frames.
class DiskCapture {
public:
    explicit DiskCapture(int delayMs = 2);
    DiskCapture(const DiskCapture&) = delete;
    DiskCapture& operator=(const DiskCapture&) = delete;

    // The file's frames; read it once the output is closed.
    Frames frames() const;
    std::string path() const { return dir_.file("out.raw"); }

private:
    TempDir dir_;
    EnvOverride driver_, file_, delay_;
};

// While it lives, SDL finds no sound output, as on a machine without a
// sound card.
class NoSoundCard {
public:
    NoSoundCard() : driver_("SDL_AUDIODRIVER", "no-such-driver") {}

private:
    EnvOverride driver_;
};

// Notes when a file grows, and to what size, from a thread of its own that
// looks every 100 microseconds (times by quenda::TickMicros).
class FileGrowth {
public:
    struct Step {
        uint64_t micros;
        uint64_t bytes;
    };
    explicit FileGrowth(std::string path);
    ~FileGrowth();
    FileGrowth(const FileGrowth&) = delete;
    FileGrowth& operator=(const FileGrowth&) = delete;

    // Stops looking; what it saw, in order.
    const std::vector<Step>& stop();

private:
    std::string path_;
    std::vector<Step> steps_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

// Polls `done` until it holds, for at most a minute of wall time.
bool waitFor(const std::function<bool()>& done);

// The first frame at or after `from` that is not silence.
size_t firstSound(const Frames& f, size_t from = 0);

// The shift of `piece` against `reference` around frame `near`, within
// +-`window` frames, that matches best (normalised cross-correlation), with
// its score in [-1, 1].
struct Match {
    long lag = 0;
    double score = 0;
};
Match bestMatch(const Frames& piece, const Frames& reference, size_t near, size_t window);

// Frames [from, from + count) of `f`, or fewer at its end.
Frames slice(const Frames& f, size_t from, size_t count);
