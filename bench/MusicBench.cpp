// What following the music costs: finding the grid of five minutes of music
// against loading it alone, and the music's values a frame while playing.
// "core%" of the frame benchmark is the share of one core that evaluating
// the values takes at 60 frames a second.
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
#include "MusicFixtures.h"
#include "music/XMusicValues.h"
#include "quenda/CXAudio.h"
#include "quenda/CXMem.h"
#include "quenda/MusicGrid.h"
#include "quenda/Quenda.h"
#include "script/VestaraTree.h"
#include "values/XCurveManagerClass.h"

namespace {

constexpr double kMinutes = 5;
// The flags the soundtrack loads modules with.
const uint32_t kModuleFlags = XAUDIO_LOOP | XAUDIO_MUSIC_RAMPS | XAUDIO_MUSIC_SURROUND | XAUDIO_MUSIC_POSRESET;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Five minutes of a module: 40 patterns of 0.12 s rows.
const std::string& longModule() {
    static const std::string bytes = testModule(6, 125, static_cast<int>(std::ceil(kMinutes * 60 / 7.68)), {2, 6, 10});
    return bytes;
}

// Five minutes of a drum loop at 128 beats a minute under a chord, as FLAC.
const std::string& longStream() {
    static const std::string bytes = [] {
        char path[] = "/tmp/vestara-bench-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) return std::string();
        close(fd);
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path, SFM_WRITE, &info);
        const size_t frames = static_cast<size_t>(kMinutes * 60 * 44100);
        std::vector<float> samples(2 * 44100);
        const double beat = 60.0 / 128;
        for (size_t at = 0; at < frames; at += samples.size() / 2) {
            for (size_t i = 0; i < samples.size() / 2; ++i) {
                const double t = static_cast<double>(at + i) / 44100;
                const double sinceBeat = std::fmod(t, beat);
                const double kick = std::sin(2 * M_PI * 60 * sinceBeat) * std::exp(-sinceBeat * 20);
                const double chord = std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 330 * t);
                samples[2 * i] = samples[2 * i + 1] = static_cast<float>(0.6 * kick + 0.1 * chord);
            }
            sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
        }
        sf_close(file);
        const std::string bytes = readAll(path);
        std::remove(path);
        return bytes;
    }();
    return bytes;
}

XCHANNEL load(CXAudio& audio, CXMem& mem, bool module) {
    if (module) return audio.MusicLoad(longModule().data(), static_cast<uint32_t>(longModule().size()), kModuleFlags);
    const std::string& bytes = longStream();
    void* block = mem.GetMem(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    return audio.StreamCreate(block, bytes.size(), 0);
}

// Loading the music, and with `grid` finding its grid as well.
void BM_LoadMusic(benchmark::State& state) {
    const bool module = state.range(0) == 1;
    const bool grid = state.range(1) == 1;
    CXMem mem;
    mem.InitHeap(256u << 20, 0);
    // The music is made before the clock runs.
    benchmark::DoNotOptimize(module ? longModule().size() : longStream().size());
    for (auto _ : state) {
        CXAudio audio(&mem);
        const XCHANNEL channel = load(audio, mem, module);
        if (!channel) {
            state.SkipWithError("the music does not load");
            return;
        }
        if (grid) benchmark::DoNotOptimize(audio.ChannelGetGrid(channel));
    }
    state.SetLabel(std::string(module ? "module" : "stream") + (grid ? ", with its grid" : ", alone"));
}
// Arguments: module (1) or stream (0), grid (1) or not (0).
BENCHMARK(BM_LoadMusic)->Args({1, 0})->Args({1, 1})->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

// A frame's music values: a beat phase, a note envelope, two bands (one
// smoothed) and a sync track, at the next sixtieth of a second.
void BM_MusicValuesFrame(benchmark::State& state) {
    char folder[] = "/tmp/vestara-bench-XXXXXX";
    if (!mkdtemp(folder)) return;
    const std::string root = folder;
    std::system(("mkdir -p " + root + "/music " + root + "/script").c_str());
    std::ofstream(root + "/music/song.xm", std::ios::binary) << longModule();
    std::ofstream(root + "/script/demo.zrk")
        << "<ZRK><Resources><SoundTrack><Name>M</Name><FileName>music/song.xm</FileName></SoundTrack></Resources>"
           "<Curves><beatphase><Name>a</Name></beatphase><note><Name>b</Name><Channel>2</Channel></note>"
           "<band><Name>c</Name><Low>30</Low><High>150</High></band>"
           "<band><Name>d</Name><Low>2000</Low><High>8000</High><Smoothing>0.3</Smoothing></band>"
           "<track><Name>e</Name><Key><Row>0</Row><Value>0</Value><Interpolation>2</Interpolation></Key>"
           "<Key><Row>2000</Row><Value>1</Value><Interpolation>1</Interpolation></Key></track></Curves></ZRK>";
    {
        CQuenda quenda;
        quenda.Mem()->InitHeap(256u << 20, 0);
        VestaraTree tree;
        tree.setQuenda(&quenda);
        tree.loadVestaraFile((root + "/script/demo.zrk").c_str());
        tree.processSections();
        XCurveManagerClass* curves = tree.getXCurveManager();
        double t = 0;
        float sum = 0;
        {
            AllocationScope allocations(state);
            for (auto _ : state) {
                tree.getMusic().setTime(t);
                for (unsigned int i = 0; i < curves->getNumOfCurves(); ++i) sum += curves->getCurve(i)->GetValue(0.5f);
                t += 1.0 / 60;
                if (t > kMinutes * 60) t = 0;
                allocations.mark();
            }
        }
        benchmark::DoNotOptimize(sum);
        // CPU seconds a frame, 60 frames a second, as a percentage of a core.
        state.counters["core%"] = benchmark::Counter(static_cast<double>(state.iterations()) / 6000.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        tree.unloadShow();
    }
    std::system(("rm -rf " + root).c_str());
}
BENCHMARK(BM_MusicValuesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
