// An edit in the studio on a large show: the editing model's operations on a
// script of 20,000 intervals (100 layers of 200), which must each take less
// than a frame (16 ms) without loading anything again; and the same edits
// read into the loaded show item by item, set against loading it as a whole.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "LargeShow.h"
#include "core/Vestara.h"
#include "edit/XEditModel.h"
#include "quenda/Report.h"
#include "script/VestaraTree.h"
#include "show/Show.h"

namespace {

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

// The large show loaded with nothing drawn.
class LargeShow {
public:
    explicit LargeShow(const std::string& script) : folder_(script) {
        quenda::setReportListener([](const quenda::Report&) { return true; });
        std::string error;
        ok_ = show.open(folder_.path(), ShowOverrides(), Show::Output::None, error) && show.load();
    }
    ~LargeShow() {
        show.player().getVestaraTree()->unloadShow();
        quenda::setReportListener(nullptr);
    }
    bool ok() const { return ok_; }
    Show show;

private:
    LargeShowFolder folder_;
    bool ok_ = false;
};

// A step of a drag read into the loaded show: the model's edit and the
// interval made anew in its layer.
void BM_MoveIntervalLive(benchmark::State& state) {
    const std::string script = largeScript(20000);
    LargeShow large(script);
    XEditModel model;
    std::string error;
    if (!large.ok() || !model.open(script, error)) state.SkipWithError("the large show does not load");
    large.show.loadEdit(model.script());
    float t = 0;
    for (auto _ : state) {
        t = t > 50 ? 0 : t + 0.25f;
        model.setIntervalTimes(50, 100, 100 + t, 101 + t, error);
        large.show.loadEdit(model.script());
        if (!large.show.editedInPlace()) state.SkipWithError(large.show.whyLoadedWhole().c_str());
    }
}
BENCHMARK(BM_MoveIntervalLive)->Unit(benchmark::kMillisecond);

// A modifier's number changed in the inspector: one effect read again.
void BM_ModifierFieldLive(benchmark::State& state) {
    const std::string script = largeScript(20000);
    LargeShow large(script);
    XEditModel model;
    std::string error;
    if (!large.ok() || !model.open(script, error)) state.SkipWithError("the large show does not load");
    large.show.loadEdit(model.script());
    int value = 60;
    for (auto _ : state) {
        value = value > 90 ? 60 : value + 1;
        model.setField("Effects", "e50", "Modifiers/LinkToHFov/ValueEnd", std::to_string(value), error);
        large.show.loadEdit(model.script());
        if (!large.show.editedInPlace()) state.SkipWithError(large.show.whyLoadedWhole().c_str());
    }
}
BENCHMARK(BM_ModifierFieldLive)->Unit(benchmark::kMillisecond);

// A key of the curve every effect follows, moved.
void BM_KeyLive(benchmark::State& state) {
    const std::string script = largeScript(20000);
    LargeShow large(script);
    XEditModel model;
    std::string error;
    if (!large.ok() || !model.open(script, error)) state.SkipWithError("the large show does not load");
    large.show.loadEdit(model.script());
    float y = 0;
    for (auto _ : state) {
        y = y > 1 ? 0 : y + 0.01f;
        model.setKey("ease", 50, {0.5f, y}, error);
        large.show.loadEdit(model.script());
        if (!large.show.editedInPlace()) state.SkipWithError(large.show.whyLoadedWhole().c_str());
    }
}
BENCHMARK(BM_KeyLive)->Unit(benchmark::kMillisecond);

// What an edit cost before: the edited script loaded as a whole.
void BM_LoadWhole(benchmark::State& state) {
    const std::string script = largeScript(20000);
    LargeShow large(script);
    if (!large.ok()) state.SkipWithError("the large show does not load");
    for (auto _ : state) large.show.loadText(script);
}
BENCHMARK(BM_LoadWhole)->Unit(benchmark::kMillisecond);

}  // namespace
