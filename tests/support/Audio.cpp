/*
 * Makes test sounds in memory, decodes them back with the libraries themselves, and records and
 * compares what an output played. The generators fill interleaved float samples and pass them to
 * writeSound, which has libsndfile write into a string through the Buffer callbacks; decodeStream
 * reads through the same callbacks. Captured or decoded audio becomes Frames, two floats to a
 * frame, so the helpers that inspect it halve the vector's size to count frames. The environment
 * and file-watching classes work by scope: they act in the constructor and undo or end it in the
 * destructor.
 */
#include "Audio.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "Registries.h"
#include "quenda/Ticks.h"

std::string sampleModule() { return readFile(fixturePath("shows/sample/music/sample.xm")); }

namespace {

// libsndfile writes into and reads from a string through these.
struct Buffer {
    // libsndfile holds only a pointer to this struct, so it has to outlive the SNDFILE opened on
    // it.
    std::string bytes;
    sf_count_t at = 0;
};

sf_count_t bufferLength(void* user) { return static_cast<sf_count_t>(static_cast<Buffer*>(user)->bytes.size()); }
sf_count_t bufferSeek(sf_count_t offset, int whence, void* user) {
    auto* b = static_cast<Buffer*>(user);
    const sf_count_t base = whence == SEEK_CUR ? b->at : whence == SEEK_END ? bufferLength(user) : 0;
    b->at = base + offset;
    return b->at;
}
sf_count_t bufferRead(void* out, sf_count_t count, void* user) {
    auto* b = static_cast<Buffer*>(user);
    // The outer max covers a position past the end, where the remainder is negative: that reads
    // nothing instead of passing a huge size to memcpy.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, bufferLength(user) - b->at));
    std::memcpy(out, b->bytes.data() + b->at, static_cast<size_t>(n));
    b->at += n;
    return n;
}
sf_count_t bufferWrite(const void* in, sf_count_t count, void* user) {
    auto* b = static_cast<Buffer*>(user);
    // Grows only when the write passes the end, because libsndfile seeks back to rewrite header
    // fields, and those bytes must be replaced without cutting off what follows.
    if (b->at + count > bufferLength(user)) b->bytes.resize(static_cast<size_t>(b->at + count));
    std::memcpy(&b->bytes[static_cast<size_t>(b->at)], in, static_cast<size_t>(count));
    b->at += count;
    return count;
}
sf_count_t bufferTell(void* user) { return static_cast<Buffer*>(user)->at; }
SF_VIRTUAL_IO bufferIo = {bufferLength, bufferSeek, bufferRead, bufferWrite, bufferTell};

std::string writeSound(int format, int rate, int channels, const std::vector<float>& samples,
                       int subformat = SF_FORMAT_PCM_16) {
    Buffer out;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    // Ogg and MPEG get their one codec here and ignore `subformat`; it counts only for the other
    // containers, such as WAV and FLAC.
    info.format = format | (format == SF_FORMAT_OGG    ? SF_FORMAT_VORBIS
                            : format == SF_FORMAT_MPEG ? SF_FORMAT_MPEG_LAYER_III
                                                       : subformat);
    SNDFILE* file = sf_open_virtual(&bufferIo, SFM_WRITE, &info, &out);
    if (!file) throw std::runtime_error(std::string("cannot write a sound file: ") + sf_strerror(nullptr));
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    // Closing flushes the encoder and completes the header through the callbacks, so the bytes are
    // whole only after this.
    sf_close(file);
    return out.bytes;
}

}  // namespace

std::string soundFile(int format, double seconds, int rate, int channels) {
    const size_t n = framesIn(seconds, rate);
    std::vector<float> samples(n * static_cast<size_t>(channels));
    // A fixed seed gives the same samples on each run.
    uint32_t noise = 12345;
    double low = 0, phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits of the generator are scaled to [-1, 1), then smoothed: each step moves
        // `low` a fifth of the way to the new value.
        low += 0.2 * ((static_cast<double>(noise >> 8) / (1u << 23) - 1.0) - low);
        // The sweep starts at 200 Hz and climbs 300 Hz a second. Phase is summed frame by frame
        // because the frequency keeps changing.
        phase += 2 * M_PI * (200 + 300 * t) / rate;
        // Stays between 0.1 and 0.9, so the mix below peaks under 0.9 * 0.7 = 0.63 and cannot
        // clip. Adding `c` to the phase sets the channels one radian apart.
        const double envelope = 0.5 + 0.4 * std::sin(2 * M_PI * 0.7 * t) * std::sin(2 * M_PI * 0.13 * t);
        for (int c = 0; c < channels; ++c) {
            samples[i * channels + c] = static_cast<float>(envelope * (0.5 * low + 0.2 * std::sin(phase + c)));
        }
    }
    return writeSound(format, rate, channels, samples);
}

std::string toneFile(double seconds, int rate, int channels, double hz, double amplitude, int subformat) {
    const size_t n = framesIn(seconds, rate);
    std::vector<float> samples(n * static_cast<size_t>(channels));
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c) {
            samples[i * channels + c] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / rate));
        }
    }
    return writeSound(SF_FORMAT_WAV, rate, channels, samples, subformat);
}

std::string rampFile(double seconds) {
    const size_t n = framesIn(seconds);
    std::vector<float> samples(2 * n);
    for (size_t i = 0; i < n; ++i) {
        // Counting from i + 1 keeps frame 0 distinct from silence. Frame 40000 stores 40001: left
        // 7233, right 1.
        samples[2 * i] = static_cast<float>((i + 1) % 32768) / 32768.0f;
        samples[2 * i + 1] = static_cast<float>((i + 1) / 32768) / 32768.0f;
    }
    return writeSound(SF_FORMAT_FLAC, kRate, 2, samples);
}

long rampFrame(const Frames& f, size_t i) {
    if (2 * i + 1 >= f.size()) return -1;
    // Undoes rampFile: 7233 + 32768 * 1 - 1 = 40000. Silence gives 0 + 0 - 1 = -1, the same answer
    // as a frame past the end.
    return std::lround(f[2 * i] * 32768.0f) + 32768 * std::lround(f[2 * i + 1] * 32768.0f) - 1;
}

std::string oggFile(double seconds) { return soundFile(SF_FORMAT_OGG, seconds); }

std::string clickTrack(double bpm, double firstBeat, double seconds) {
    std::vector<float> samples(framesIn(seconds));
    // Each beat is computed from k, not added to the last, so rounding does not build up. At 120
    // bpm from 0.5 s the clicks start at frames 22050, 44100 and so on.
    for (int k = 0; firstBeat + k * 60.0 / bpm < seconds; ++k) {
        const size_t at = framesIn(firstBeat + k * 60.0 / bpm);
        for (size_t i = 0; i < 441 && at + i < samples.size(); ++i) {
            const double x = static_cast<double>(i);
            // Ten cycles of 1 kHz, fading to about 0.4% of the starting level by the end. The sine
            // starts at zero, so the first nonzero sample is one frame after the beat.
            samples[at + i] = static_cast<float>(0.8 * std::sin(2 * M_PI * 1000.0 * x / kRate) * std::exp(-x / 80.0));
        }
    }
    return writeSound(SF_FORMAT_WAV, kRate, 1, samples);
}

Frames decodeModule(const std::string& bytes, double seconds) {
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!module) throw std::runtime_error("the module does not load");
    Frames out(framesIn(seconds) * 2);
    size_t done = 0;
    while (done < out.size() / 2) {
        const size_t n = openmpt_module_read_interleaved_float_stereo(
            module, kRate, std::min<size_t>(4096, out.size() / 2 - done), out.data() + 2 * done);
        // Zero frames means the song has ended; the result is then cut to what was rendered and is
        // shorter than `seconds`.
        if (n == 0) break;
        done += n;
    }
    openmpt_module_destroy(module);
    out.resize(2 * done);
    return out;
}

Frames decodeStream(const std::string& bytes) {
    Buffer in{bytes, 0};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&bufferIo, SFM_READ, &info, &in);
    if (!file) throw std::runtime_error("the sound file does not open");
    if (info.channels != 2) throw std::runtime_error("a stereo file was expected");
    Frames out(static_cast<size_t>(info.frames) * 2);
    out.resize(2 * static_cast<size_t>(sf_readf_float(file, out.data(), info.frames)));
    sf_close(file);
    return out;
}

EnvOverride::EnvOverride(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    // Remembers unset apart from empty, so the destructor can remove the variable rather than
    // leave it empty. The old text is copied before setenv, which may invalidate getenv's pointer.
    was_ = old != nullptr;
    if (was_) saved_ = old;
    setenv(name, value.c_str(), 1);
}

EnvOverride::~EnvOverride() {
    if (was_) {
        setenv(name_.c_str(), saved_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

// 2 ms a buffer of 1024 frames (23.2 ms of sound): about ten times real time.
DiskCapture::DiskCapture(int delayMs)
    : driver_("SDL_AUDIODRIVER", "disk"),
      file_("SDL_DISKAUDIOFILE", dir_.file("out.raw")),
      delay_("SDL_DISKAUDIODELAY", std::to_string(delayMs)) {}

Frames DiskCapture::frames() const {
    const std::string raw = readFile(dir_.file("out.raw"));
    // Drops a partly written float, and the resize below drops a left sample without its right: 30
    // bytes make 7 floats, then 6, which is 3 frames.
    Frames out(raw.size() / sizeof(float));
    std::memcpy(out.data(), raw.data(), out.size() * sizeof(float));
    out.resize(out.size() / 2 * 2);
    return out;
}

FileGrowth::FileGrowth(std::string path) : path_(std::move(path)) {
    // Room for 65536 steps up front, so that recording one does not pause to reallocate until they
    // are used up.
    steps_.reserve(1 << 16);
    thread_ = std::thread([this] {
        uint64_t last = 0;
        while (running_) {
            struct stat st {};
            // A file that does not exist yet is passed over, and with `last` at 0 an empty one
            // leaves no step either.
            if (::stat(path_.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_size) != last) {
                last = static_cast<uint64_t>(st.st_size);
                steps_.push_back({quenda::TickMicros(), last});
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
}

FileGrowth::~FileGrowth() { stop(); }

// Joins before handing out the steps, so the thread no longer writes to them. A second call, such
// as the destructor's, finds nothing to join. The reference lasts as long as this object.
const std::vector<FileGrowth::Step>& FileGrowth::stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    return steps_;
}

// The deadline is looked at only after a failed poll, so `done` runs at least once, and a call
// that blocks is not cut short.
bool waitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

size_t firstSound(const Frames& f, size_t from) {
    for (size_t i = from; i < f.size() / 2; ++i) {
        if (f[2 * i] != 0.0f || f[2 * i + 1] != 0.0f) return i;
    }
    // With no sound found, or `from` past the end, the answer is the frame count, which is not a
    // valid index.
    return f.size() / 2;
}

Match bestMatch(const Frames& piece, const Frames& reference, size_t near, size_t window) {
    Match best;
    // Below any real correlation, so the first position that fits replaces it. A score still at -2
    // means that `piece` fitted nowhere in the window.
    best.score = -2;
    const size_t n = piece.size() / 2;
    for (long lag = -static_cast<long>(window); lag <= static_cast<long>(window); ++lag) {
        const long start = static_cast<long>(near) + lag;
        if (start < 0 || static_cast<size_t>(start) + n > reference.size() / 2) continue;
        double dot = 0, a = 0, b = 0;
        for (size_t i = 0; i < 2 * n; ++i) {
            const double x = piece[i], y = reference[2 * static_cast<size_t>(start) + i];
            dot += x * y;
            a += x * x;
            b += y * y;
        }
        // Dividing by both energies makes the score independent of volume. Silence on either side
        // scores 0 instead of dividing by zero.
        const double score = a > 0 && b > 0 ? dot / std::sqrt(a * b) : 0;
        // Strictly greater, so among equal scores the smallest lag wins.
        if (score > best.score) best = {lag, score};
    }
    return best;
}

Frames slice(const Frames& f, size_t from, size_t count) {
    const size_t total = f.size() / 2;
    // Also keeps `total - from` below from wrapping round. With 10 frames, from 8 and count 5, two
    // frames come back.
    if (from >= total) return {};
    const size_t n = std::min(count, total - from);
    return Frames(f.begin() + static_cast<long>(2 * from), f.begin() + static_cast<long>(2 * (from + n)));
}

XCHANNEL AudioModule::load(const std::string& bytes, bool module) {
    XCHANNEL channel = 0;
    if (module) {
        channel = audio.MusicLoad(bytes.data(), static_cast<uint32_t>(bytes.size()), XAUDIO_LOOP);
    } else {
        void* block = mem.GetMem(bytes.size());
        std::memcpy(block, bytes.data(), bytes.size());
        channel = audio.StreamCreate(block, bytes.size(), 0);
    }
    // EXPECT records the failure but does not stop the test, so the caller still receives channel
    // 0.
    EXPECT_NE(channel, 0u) << audio.ErrorText();
    return channel;
}
