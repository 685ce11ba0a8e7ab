// What capturing a show costs against drawing the same frames alone.
//
// The bundled show, opened once without a screen at 1280x720, is drawn at
// 60 frames a second of show time in rounds that take turns: drawing alone
// (the frames drawn, nothing read back, the last one waited for), then a
// capture to an MP4 with its music (read back through pixel buffers, encoded
// on another thread). Each is given as a multiple of real time; the figure
// is the capture's time over the drawing's, medians of the rounds. The
// process's CPU time is given beside it: on a shared machine the wall time
// of a round depends on what else runs, its CPU time much less. Rounds are
// short and many: a shared machine's speed drifts over tens of seconds, and
// the two halves of a short round see the same machine.
//
//   capture_bench [--seconds S] [--rounds R] [--size WxH]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CapturePlan.h"
#include "OfflineMusic.h"
#include "ShowCapture.h"
#include "VideoFileEncoder.h"
#include "core/Vestara.h"
#include "core/XOptions.h"
#include "quenda/Quenda.h"
#include "show/Show.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// CPU seconds of all the process's threads.
double cpuTime() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 2;
    int rounds = 15;
    ShowOverrides size;
    size.width = 1280;
    size.height = 720;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &size.width, &size.height);
    }
    Show show;
    std::string error;
    if (!show.open(std::string(VESTARA_SOURCE_DIR) + "/shows/sample", size, Show::Output::Offscreen, error) ||
        !show.load()) {
        show.problems().print(stderr);
        std::fprintf(stderr, "capture_bench: %s\n", error.c_str());
        return 1;
    }
    Vestara& player = show.player();
    CXVgs& vgs = *player.getQuenda()->Vgs();
    CapturePlan plan;
    if (!CapturePlan::make(0, std::min<double>(seconds, show.end()), 60, 1, 1, plan, error)) {
        std::fprintf(stderr, "capture_bench: %s\n", error.c_str());
        return 1;
    }
    CaptureFormat format;
    format.width = player.getXOptions()->width;
    format.height = player.getXOptions()->height;
    format.audio = show.music() != nullptr;
    char folder[] = "/tmp/capture_bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string file = std::string(folder) + "/show.mp4";

    std::printf("%lld frames (%.1f s of show) at %dx%d, 60 fps, %d rounds\n", static_cast<long long>(plan.count),
                plan.seconds(), format.width, format.height, rounds);
    std::vector<double> drawing, capturing, drawingCpu, capturingCpu;
    std::vector<uint8_t> last;
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        double cpu = cpuTime();
        for (int64_t n = 0; n < plan.count; ++n) player.drawFrame(plan.timeOf(n));
        int width = 0, height = 0;
        vgs.ReadFrame(last, width, height);  // waits for the drawing to end
        drawing.push_back(since(start));
        drawingCpu.push_back(cpuTime() - cpu);

        start = Clock::now();
        cpu = cpuTime();
        VideoFileEncoder encoder(VideoFileEncoder::Container::Mp4, file, file);
        OfflineMusic music(*player.getQuenda()->Audio(), show.music());
        ShowCapture capture(player, music, plan, format);
        if (!encoder.open(format, error) ||
            capture.run(encoder, [] { return false; }, [](int64_t) {}, error) != ShowCapture::Result::Done) {
            std::fprintf(stderr, "capture_bench: %s\n", error.c_str());
            return 1;
        }
        capturing.push_back(since(start));
        capturingCpu.push_back(cpuTime() - cpu);
        std::printf("round %d: drawing alone %.2fx real time, capturing %.2fx, capture/drawing %.3f (CPU time %.3f)\n",
                    round + 1, plan.seconds() / drawing.back(), plan.seconds() / capturing.back(),
                    capturing.back() / drawing.back(), capturingCpu.back() / drawingCpu.back());
        std::fflush(stdout);
    }
    unlink(file.c_str());
    rmdir(folder);
    std::vector<double> ratios, cpuRatios;
    for (size_t i = 0; i < drawing.size(); ++i) {
        ratios.push_back(capturing[i] / drawing[i]);
        cpuRatios.push_back(capturingCpu[i] / drawingCpu[i]);
    }
    std::printf(
        "median: drawing alone %.2fx real time, capturing %.2fx, capture/drawing %.3f (goal: at most 1.25; CPU time "
        "%.3f)\n",
        plan.seconds() / median(drawing), plan.seconds() / median(capturing), median(ratios), median(cpuRatios));
    return 0;
}
