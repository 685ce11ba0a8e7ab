// Plays a show for a long time, offscreen, to see whether memory stays flat.
//
//   SoakPlay <show folder> <minutes> [<width>x<height>]
//
// The show plays in real time, with its music, from its start to its end and
// again; every 4 s of play it jumps, 6 s forward then 9 s back by turns
// (wrapping at the ends), as a viewer with the arrow keys would. Every 10 s it
// prints the resident memory; at the end the first and last figures, the
// highest, and the highest after the first time through the show.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/Vestara.h"
#include "core/XOptions.h"
#include "script/VestaraTree.h"
#include "timeline/XLayerManager.h"

namespace {

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: SoakPlay <show folder> <minutes> [<width>x<height>]\n");
        return 2;
    }
    const double minutes = std::atof(argv[2]);
    int width = 0, height = 0;
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "SoakPlay: \"%s\" is no size such as 320x240\n", argv[3]);
        return 2;
    }
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "SoakPlay: there is no show folder \"%s\"\n", argv[1]);
        return 1;
    }
    Vestara player(nullptr, SW_SHOWNORMAL, nullptr);
    player.loadXOptionsNoCreateWindow("options.xml");
    if (width > 0 && height > 0) {
        player.getXOptions()->width = width;
        player.getXOptions()->height = height;
    }
    player.getXOptions()->SetXOptions(nullptr, SW_SHOWNORMAL);
    player.loadVestaraTree("script/demo.zrk");
    const float end = player.getVestaraTree()->getXLayerManager()->getMaxTime();
    if (!(end > 0)) {
        std::fprintf(stderr, "SoakPlay: the show has no length\n");
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    double first = residentMegabytes(), last = first, peak = first, peakAfterLoop = 0;
    double showTime = 0, lastTick = 0, nextJump = 4, nextReport = 10;
    bool forward = true;
    int loops = 0;
    long frames = 0;
    std::printf("soak: %.0f s, %.1f MB resident\n", 0.0, first);
    while (elapsed() < minutes * 60) {
        const double now = elapsed();
        showTime += now - lastTick;
        lastTick = now;
        if (now >= nextJump) {
            showTime += forward ? 6 : -9;
            forward = !forward;
            nextJump += 4;
        }
        while (showTime >= end) {
            showTime -= end;
            ++loops;
        }
        while (showTime < 0) showTime += end;
        player.renderFrame(static_cast<float>(showTime));
        ++frames;
        if (now >= nextReport) {
            last = residentMegabytes();
            peak = std::max(peak, last);
            if (loops > 0) peakAfterLoop = std::max(peakAfterLoop, last);
            std::printf("soak: %.0f s, %.1f MB resident, %d loops, %ld frames\n", now, last, loops, frames);
            std::fflush(stdout);
            nextReport += 10;
        }
    }
    last = residentMegabytes();
    peak = std::max(peak, last);
    std::printf(
        "soak: done after %.0f s, %d loops, %ld frames: %.1f MB at the start, %.1f MB at the end, "
        "%.1f MB at the highest, %.1f MB at the highest after the first loop\n",
        elapsed(), loops, frames, first, last, peak, peakAfterLoop);
    return 0;
}
