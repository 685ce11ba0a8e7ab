// What the studio's own work costs: a frame of the studio playing the
// bundled show (its picture, the interface, the timeline) against a frame of
// the player drawing the same show, both in a 1280x720 window of SDL's
// offscreen driver. The difference is the studio's share; it should stay under 2 ms of
// processor time a frame. Each is measured on the frame loop's thread and on
// the whole process (the GL driver's threads included, which on a software
// driver draw the pictures). Opening the show in the studio is set against
// the player's opening and loading it. On a show of 20,000 intervals, a
// frame of the studio with an edit in it is set against one without.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "LargeShow.h"
#include "Studio.h"
#include "core/Vestara.h"
#include "quenda/CXVgs.h"
#include "quenda/Quenda.h"
#include "quenda/Report.h"
#include "show/Show.h"

namespace {

const char kShow[] = VESTARA_SOURCE_DIR "/shows/sample";

void quiet() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    quenda::setReportListener([](const quenda::Report&) { return true; });
}

void BM_PlayerFrame(benchmark::State& state) {
    quiet();
    Show show;
    std::string error;
    // In a window of the studio's size, the frame scaled in, as the studio's.
    show.player().getQuenda()->Vgs()->SetWindowSize(1280, 720);
    if (!show.open(kShow, ShowOverrides(), Show::Output::Window, error) || !show.load()) {
        state.SkipWithError("the bundled show does not open");
        return;
    }
    int frame = 0;
    for (auto _ : state) show.player().drawFrame(Vestara::frameTime(frame++ % 2400, 60));
}
BENCHMARK(BM_PlayerFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
// The frame loop's own thread: on a software GL driver the pictures are
// drawn by the driver's threads, which the line above counts and this not.
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMillisecond);

void BM_StudioFrame(benchmark::State& state) {
    quiet();
    Studio studio(StudioOptions{kShow, 1280, 720, true});
    std::string error;
    if (!studio.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    studio.state().curve = "ease";
    studio.setPlaying(true);
    for (auto _ : state) {
        if (!studio.state().playing) studio.setPlaying(true);
        studio.frame();
    }
}
BENCHMARK(BM_StudioFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudioFrame)->Unit(benchmark::kMillisecond);

// A drag on the large show's timeline, a step a frame: the edit, the show
// brought in step with it, the timeline read again and drawn.
void StudioFrameOnLargeShow(benchmark::State& state, bool edit) {
    quiet();
    LargeShowFolder folder(largeScript(20000));
    Studio studio(StudioOptions{folder.path(), 1280, 720, true});
    std::string error;
    if (!studio.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    studio.frame();
    float t = 0;
    for (auto _ : state) {
        if (edit) {
            t = t > 50 ? 0 : t + 0.25f;
            studio.model().setIntervalTimes(50, 100, 100 + t, 101 + t, error);
            studio.applyEdit();
        }
        studio.state().redraw = true;
        studio.frame();
    }
}
void BM_StudioEditOnLargeShow(benchmark::State& state) { StudioFrameOnLargeShow(state, true); }
void BM_StudioFrameOnLargeShow(benchmark::State& state) { StudioFrameOnLargeShow(state, false); }
BENCHMARK(BM_StudioEditOnLargeShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudioFrameOnLargeShow)->Unit(benchmark::kMillisecond);

void BM_PlayerOpen(benchmark::State& state) {
    quiet();
    for (auto _ : state) {
        Show show;
        std::string error;
        if (!show.open(kShow, ShowOverrides(), Show::Output::Window, error) || !show.load()) {
            state.SkipWithError("the bundled show does not open");
        }
    }
}
BENCHMARK(BM_PlayerOpen)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StudioOpen(benchmark::State& state) {
    quiet();
    for (auto _ : state) {
        Studio studio(StudioOptions{kShow, 1280, 720, true});
        std::string error;
        if (!studio.open(error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_StudioOpen)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
