// Decoding and mixing music as the audio callback does, buffer by buffer.
// "core%" is the share of one core that playing the music in real time
// takes: CPU time over the length of music mixed, in percent.
#include <benchmark/benchmark.h>

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "quenda/CXAudio.h"
#include "quenda/CXMem.h"

namespace {

constexpr uint32_t kBuffer = 1024;  // frames the output asks for at a time

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Ten seconds of stereo sound (a chord under noise), as an Ogg Vorbis file.
std::string oggAt(int rate) {
    char path[] = "/tmp/vestara-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (!file) return {};
    std::vector<float> samples(static_cast<size_t>(rate) * 10 * 2);
    uint32_t noise = 1;
    for (size_t i = 0; i < samples.size() / 2; ++i) {
        const double t = static_cast<double>(i) / rate;
        noise = noise * 1664525u + 1013904223u;
        const double n = static_cast<double>(noise >> 8) / (1u << 23) - 1.0;
        const double chord = std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.2 * t) + std::sin(2 * M_PI * 329.6 * t);
        samples[2 * i] = static_cast<float>(0.2 * chord + 0.05 * n);
        samples[2 * i + 1] = static_cast<float>(0.2 * chord - 0.05 * n);
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
    sf_close(file);
    const std::string bytes = readAll(path);
    std::remove(path);
    return bytes;
}

// Mixes one second of music per iteration.
void mixSeconds(benchmark::State& state, CXAudio& audio, XCHANNEL channel) {
    if (!channel) {
        state.SkipWithError(("the music does not load: " + audio.ErrorText()).c_str());
        return;
    }
    audio.Start();
    audio.ChannelPlay(channel, false);
    std::vector<float> buffer(kBuffer * 2);
    // Warm up once, so that what the decoders set up on first use is not counted.
    audio.Render(buffer.data(), kBuffer);
    {
        AllocationScope allocations(state);
        for (auto _ : state) {
            for (uint32_t done = 0; done < XAUDIO_RATE; done += kBuffer) {
                audio.Render(buffer.data(), std::min(kBuffer, XAUDIO_RATE - done));
            }
            benchmark::DoNotOptimize(buffer.data());
            allocations.mark();
        }
    }
    // CPU seconds per second of music, inverted twice into a percentage.
    state.counters["core%"] = benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MixModule(benchmark::State& state) {
    const std::string module = readAll(VESTARA_SOURCE_DIR "/shows/sample/music/sample.xm");
    CXMem mem;
    CXAudio audio(&mem);
    // The flags the soundtrack loads modules with.
    const uint32_t flags = XAUDIO_LOOP | XAUDIO_MUSIC_RAMPS | XAUDIO_MUSIC_SURROUND | XAUDIO_MUSIC_POSRESET;
    mixSeconds(state, audio, audio.MusicLoad(module.data(), static_cast<uint32_t>(module.size()), flags));
}
BENCHMARK(BM_MixModule)->Unit(benchmark::kMillisecond);

// A stream at the mix rate, and one that is resampled.
void BM_MixStream(benchmark::State& state) {
    const std::string ogg = oggAt(static_cast<int>(state.range(0)));
    CXMem mem;
    mem.InitHeap(64u << 20, 0);
    CXAudio audio(&mem);
    void* block = mem.GetMem(ogg.size());
    if (block) std::memcpy(block, ogg.data(), ogg.size());
    const XCHANNEL stream = audio.StreamCreate(block, ogg.size(), XAUDIO_LOOP);
    if (!stream) mem.FreeMem(block, ogg.size());
    mixSeconds(state, audio, stream);
}
BENCHMARK(BM_MixStream)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

}  // namespace
