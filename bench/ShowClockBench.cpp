// How closely the show clock follows the music a listener hears.
//
// The bundled show's music plays through SDL's disk driver, which writes each
// buffer to a file as it takes it and then waits; a thread notes when the
// file grows. The listener hears a buffer from when it is written until the
// next one is. The show clock is sampled every frame (60 a second) and set
// against that: the largest |show time - heard music time| is the figure.
//
//   show_clock_bench [--minutes M] [--delay MS]
//
// --delay sets the driver's wait after each buffer (SDL's own is 23 ms for
// 1024 frames, about real time); the rate it really consumed is printed.
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/XShowClock.h"
#include "quenda/Quenda.h"
#include "quenda/Ticks.h"
#include "resources/XSoundTrackResource.h"

namespace {

// The watcher and the frames run ahead of the machine's other work where the
// system allows it, so that a busy machine delays what is measured, not the
// measuring.
void runFirst() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

constexpr uint64_t kBuffer = 1024;  // frames the output takes at a time

struct Step {
    uint64_t micros;
    uint64_t frames;  // written so far
};

struct Sample {
    uint64_t micros;
    double show;
};

// What the driver has played by `micros`, in frames of the file; -1 before
// the second write. `steady`: the driver wrote that buffer and the one before
// each in its usual time, and the watcher saw each write alone; otherwise
// (a stalled machine held the driver or the watcher back) when the driver
// took the buffer is not known exactly.
double playedBy(const std::vector<Step>& writes, uint64_t micros, bool& steady, double usual) {
    auto next = std::upper_bound(writes.begin(), writes.end(), micros,
                                 [](uint64_t t, const Step& s) { return t < s.micros; });
    if (next - writes.begin() < 2 || next == writes.end()) return -1;
    const Step &last = next[-1], &before = next[-2];
    const auto usualStep = [usual](const Step& a, const Step& b) {
        const double took = static_cast<double>(b.micros - a.micros);
        return b.frames - a.frames == kBuffer && took > 0.8 * usual && took < 1.25 * usual;
    };
    steady = usualStep(before, last) && usualStep(last, *next);
    const double took = static_cast<double>(next->micros - last.micros);
    const double buffer = static_cast<double>(last.frames - before.frames);
    return static_cast<double>(before.frames) + buffer * static_cast<double>(micros - last.micros) / took;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 5;
    const char* delay = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--minutes") == 0) minutes = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--delay") == 0) delay = argv[++i];
    }
    char file[] = "/dev/shm/vestara-clock-XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0) return 1;
    close(fd);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file, 1);
    if (delay) setenv("SDL_DISKAUDIODELAY", delay, 1);
    // The driver's thread too, as a sound card's is: its stalls on a busy
    // machine are the driver's, not the clock's.
    setenv("SDL_THREAD_FORCE_REALTIME_TIME_CRITICAL", "1", 1);

    std::vector<Step> writes;
    writes.reserve(1 << 20);
    std::atomic<bool> watching{true};
    std::thread watcher([&] {
        runFirst();
        uint64_t last = 0;
        while (watching) {
            struct stat st {};
            if (::stat(file, &st) == 0 && static_cast<uint64_t>(st.st_size) / 8 != last) {
                const uint64_t now = quenda::TickMicros();
                last = static_cast<uint64_t>(st.st_size) / 8;
                // A buffer may reach the file in parts: it was written when
                // its first part was.
                if (!writes.empty() && writes.back().frames % kBuffer != 0) {
                    writes.back().frames = last;
                } else {
                    writes.push_back({now, last});
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });

    std::vector<Sample> samples;
    double origin = 0;  // the mixer's frame where the music begins
    double offset = 0;  // file frames before the mixer's first
    {
        CQuenda quenda;
        quenda.Mem()->InitHeap(64u << 20, 0);
        XSoundTrackResource track;
        track.setQuenda(&quenda);
        track.loadSoundTrack(VESTARA_SOURCE_DIR "/shows/sample/music/sample.xm");
        if (!track.getPlayer() || track.getPlayer()->getKind() == XMusicPlayer::NONE) {
            std::fprintf(stderr, "show_clock_bench: the sample music does not load\n");
            return 1;
        }
        XShowClock clock(&track, static_cast<float>(minutes * 60));
        runFirst();
        CXAudio* audio = quenda.Audio();
        audio->Lock();
        clock.start();
        origin = static_cast<double>(audio->FramesOut());
        audio->Unlock();
        samples.reserve(static_cast<size_t>(minutes * 60 * 70));
        const auto frame = std::chrono::microseconds(16667);
        auto due = std::chrono::steady_clock::now();
        for (;;) {
            const double show = clock.now();
            samples.push_back({quenda::TickMicros(), show});
            if (show >= minutes * 60) break;
            due += frame;
            std::this_thread::sleep_until(due);
        }
        clock.stop();
        // Held, the output takes no buffer; once the last one is written, the
        // file is that much longer than what was mixed.
        audio->Lock();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        struct stat st {};
        ::stat(file, &st);
        offset = static_cast<double>(st.st_size / 8) - static_cast<double>(audio->FramesOut());
        audio->Unlock();
    }
    watching = false;
    watcher.join();
    std::remove(file);

    if (writes.size() < 3) {
        std::fprintf(stderr, "show_clock_bench: the disk driver wrote nothing\n");
        return 1;
    }
    std::vector<uint64_t> gaps;
    for (size_t i = 1; i < writes.size(); ++i) gaps.push_back(writes[i].micros - writes[i - 1].micros);
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    const double usual = static_cast<double>(gaps[gaps.size() / 2]);
    const double rate = static_cast<double>(writes.back().frames - writes.front().frames) /
                        (static_cast<double>(writes.back().micros - writes.front().micros) * 1e-6) / 44100.0;

    std::vector<double> all, steadyOnes;
    for (const Sample& s : samples) {
        bool steady = false;
        const double played = playedBy(writes, s.micros, steady, usual);
        const double heard = (played - offset - origin) / 44100.0;
        // Before the music is heard and after it stopped where the show ends.
        if (heard < 0 || heard > minutes * 60) continue;
        const double gap = std::fabs(s.show - heard) * 1000;
        all.push_back(gap);
        if (steady) steadyOnes.push_back(gap);
    }
    if (all.empty()) return 1;
    auto at = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
    };
    std::printf("show clock against the music heard, %.1f min through SDL's disk driver\n", minutes);
    std::printf("  driver consumed at %.4f x real time (a buffer every %.2f ms)\n", rate, usual / 1000);
    std::printf("  frames compared: %zu, of them while the driver and the watcher kept their pace: %zu\n", all.size(),
                steadyOnes.size());
    std::printf("  |show - heard|: largest %.2f ms, 99th percentile %.2f ms, median %.2f ms\n", at(all, 1), at(all, 0.99),
                at(all, 0.5));
    if (!steadyOnes.empty()) {
        std::printf("  while they kept their pace: largest %.2f ms, 99th percentile %.2f ms, median %.2f ms\n",
                    at(steadyOnes, 1), at(steadyOnes, 0.99), at(steadyOnes, 0.5));
    }
    return 0;
}
