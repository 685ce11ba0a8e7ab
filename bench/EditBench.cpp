// An edit in the studio on a large show: the editing model's operations on a
// script of 20,000 intervals (one layer of each 20 effects' worth), which
// must each take less than a frame (16 ms) without loading anything again.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "edit/XEditModel.h"

namespace {

std::string largeScript(int intervals) {
    std::string text = "<ZRK>\n<Curves>\n\t<XCosinus>\n\t\t<Name>ease</Name>\n\t\t<Points>\n";
    for (int k = 0; k <= 100; ++k) text += "\t\t\t<Point>" + std::to_string(k / 100.0) + ",0</Point>\n";
    text += "\t\t</Points>\n\t</XCosinus>\n</Curves>\n<Effects>\n";
    for (int e = 0; e < 100; ++e) {
        text += "\t<Effect>\n\t\t<Name>e" + std::to_string(e) + "</Name>\n\t\t<Resource>r</Resource>\n\t</Effect>\n";
    }
    text += "</Effects>\n<Layers>\n";
    const int perLayer = 200;
    for (int l = 0; l < intervals / perLayer; ++l) {
        text += "\t<Layer>\n\t\t<Order>" + std::to_string(l) + "</Order>\n\t\t<Intervals>\n";
        for (int i = 0; i < perLayer; ++i) {
            text += "\t\t\t<Interval><Start>" + std::to_string(i) + "</Start><End>" + std::to_string(i + 1) +
                    "</End><Effect>e" + std::to_string(i % 100) + "</Effect></Interval>\n";
        }
        text += "\t\t</Intervals>\n\t</Layer>\n";
    }
    return text + "</Layers>\n</ZRK>\n";
}

// A step of a drag: the interval's new times, at the middle of the script.
void BM_MoveInterval(benchmark::State& state) {
    XEditModel model;
    std::string error;
    if (!model.open(largeScript(20000), error)) state.SkipWithError(error.c_str());
    AllocationScope allocations(state);
    float t = 0;
    for (auto _ : state) {
        t = t > 50 ? 0 : t + 0.25f;
        model.setIntervalTimes(50, 100, 100 + t, 101 + t, error);
        allocations.mark();
    }
}
BENCHMARK(BM_MoveInterval)->Unit(benchmark::kMillisecond);

// An edit and its undo: the step taken back and done again.
void BM_UndoRedo(benchmark::State& state) {
    XEditModel model;
    std::string error;
    if (!model.open(largeScript(20000), error)) state.SkipWithError(error.c_str());
    model.addInterval(99, {300, 302, "e1"}, error);
    for (auto _ : state) {
        model.undo();
        model.redo();
    }
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond);

// What the timeline reads of every layer each frame.
void BM_ReadTimeline(benchmark::State& state) {
    XEditModel model;
    std::string error;
    if (!model.open(largeScript(20000), error)) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        size_t n = 0;
        for (int l = 0; l < model.layerCount(); ++l) n += model.intervals(l).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadTimeline)->Unit(benchmark::kMillisecond);

}  // namespace
