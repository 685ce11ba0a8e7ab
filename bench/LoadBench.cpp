// Loading generated scripts of 2,000, 20,000 and 200,000 items (constants,
// curves, cameras, lights, attractors, effects with two modifiers that name a
// curve and a resource, intervals), without a window; the ratio of each size's
// median time to the one before tells whether loading grows linearly (10).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "core/Vestara.h"
#include "quenda/Platform.h"
#include "resources/XResourceManagerClass.h"
#include "timeline/XEffectManagerClass.h"
#include "values/XConstantsManagerClass.h"
#include "values/XCurveManagerClass.h"

namespace {

// The division rounds down, so a size is met only nearly: 2,000 items make 285 groups, or 1,995
// items, and 20,000 make 2,857 groups, or 19,999.
const int kKinds = 7;  // the kinds of item above, one of each per group
const int kIntervalsPerLayer = 100;

// A script of `items` items; every name points back at an item made just
// before it, at the far end of its registry.
std::string writeScript(int items) {
    const int groups = items / kKinds;
    const std::string path = "/tmp/vestara-load-bench-" + std::to_string(items) + ".zrk";
    std::ofstream z(path);
    z << "<ZRK>\n<Constants>\n";
    for (int i = 0; i < groups; ++i) z << "<Float><Name>k" << i << "</Name><Value>" << i << "</Value></Float>\n";
    z << "</Constants>\n<Resources>\n";
    // The radius of each light names the constant of its own group, so loading a light includes a
    // lookup among the constants.
    for (int i = 0; i < groups; ++i) {
        z << "<Camera><Name>cam" << i << "</Name><Position>0,0,-100</Position><LookAt>0,0,0</LookAt><Up>0,1,0</Up>"
          << "<hFov>60</hFov><vFov>0</vFov><NearPlane>1</NearPlane><FarPlane>1000</FarPlane></Camera>\n"
          << "<Light><Name>light" << i << "</Name><Texture2D></Texture2D><Texture1D></Texture1D>"
          << "<Sphere><Position>0,0,0</Position><Radius>k" << i << "</Radius></Sphere></Light>\n"
          << "<Atractor><Name>magnet" << i << "</Name><Position>0,1,0</Position><DistanceFactor>1</DistanceFactor>"
          << "<NormalFactor>0</NormalFactor><RotationFactor>0</RotationFactor></Atractor>\n";
    }
    z << "</Resources>\n<Curves>\n";
    for (int i = 0; i < groups; ++i) {
        z << "<XWave><Name>curve" << i << "</Name><Wave><Type>XWAVE_INPUT</Type><Operation>ADD</Operation>"
          << "<Period>0</Period><Amplitude>1</Amplitude><Delay>0</Delay></Wave></XWave>\n";
    }
    z << "</Curves>\n<Effects>\n";
    // Each effect causes several lookups by name: its camera, its attractor, and its curve once
    // for each of the two modifiers.
    for (int i = 0; i < groups; ++i) {
        z << "<Effect><Name>effect" << i << "</Name><Resource>cam" << i << "</Resource><Modifiers>"
          << "<LinkToCameraPosition><PosStart>0,0,-100</PosStart><PosEnd>0,0,-50</PosEnd><Curve>curve" << i
          << "</Curve></LinkToCameraPosition>"
          << "<LinkVertexObjToAtractor><Atractor>magnet" << i << "</Atractor><ValueStart>0</ValueStart>"
          << "<ValueEnd>1</ValueEnd><Curve>curve" << i << "</Curve></LinkVertexObjToAtractor></Modifiers></Effect>\n";
    }
    z << "</Effects>\n<Layers>\n";
    // Times start again at 0 in each layer, and the intervals lie end to end. Interval 250 falls
    // in the layer with first = 200, so it has order 2 and runs from 50 to 51. The last layer may
    // be shorter: 285 groups give layers of 100, 100 and 85.
    for (int first = 0; first < groups; first += kIntervalsPerLayer) {
        z << "<Layer><Order>" << first / kIntervalsPerLayer << "</Order><Intervals>\n";
        for (int i = first; i < groups && i < first + kIntervalsPerLayer; ++i) {
            z << "<Interval><Start>" << i - first << "</Start><End>" << i - first + 1 << "</End><Effect>effect" << i
              << "</Effect></Interval>\n";
        }
        z << "</Intervals></Layer>\n";
    }
    z << "</Layers>\n</ZRK>\n";
    return path;
}

// The registries are singletons and outlive the player, so without this a load would start with
// the items of the one before. Effects go first, as they name resources and curves; constants go
// last, as lights name them.
void clearRegistries() {
    XEffectManager::Instance().freeEfects();
    XResourceManager::Instance().unLoadResources();
    XResourceManager::Instance().setQuenda(nullptr);
    XCurveManager::Instance().freeCurves();
    XConstantsManager::Instance().unLoadConstants();
}

void BM_LoadScript(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const std::string path = writeScript(items);
    for (auto _ : state) {
        {
            // The inner block ends the player's life before the registries are emptied. Only the
            // call to loadVestaraTree lies between the two clock readings; making and destroying
            // the player, clearing up and writing the script are left out of the reported time.
            Vestara player(nullptr, SW_SHOWNORMAL, nullptr);
            const auto start = std::chrono::steady_clock::now();
            player.loadVestaraTree(path.c_str());
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        clearRegistries();
    }
    std::remove(path.c_str());
    state.counters["items"] = items;
}
// One iteration per repetition keeps the largest size affordable, and three repetitions are what
// give the median that RatioReporter looks for. The function runs anew for each repetition, so the
// script is written again each time.
BENCHMARK(BM_LoadScript)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Prints, after the usual table, how the median time grows from one size to
// the next.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates, and only the median is kept.
            // Counters are aggregated in the same way, so "items" in that run is still the plain
            // size. Every benchmark here must set this counter, because at() throws if it is
            // missing.
            if (run.aggregate_name == "median") medians_[run.counters.at("items")] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double previousItems = 0, previousTime = 0;
        // The map is sorted by size, so each entry is compared with the next smaller one. The
        // first has no predecessor and prints nothing. Medians of 20 ms and 210 ms would print
        // 10.5; the unit cancels out.
        for (const auto& [items, time] : medians_) {
            if (previousTime > 0) {
                std::printf("%.0f items load in %.1f times the time of %.0f (10 is linear)\n", items,
                            time / previousTime, previousItems);
            }
            previousItems = items;
            previousTime = time;
        }
    }

private:
    std::map<double, double> medians_;
};

}  // namespace

// A main of its own is needed to hand over the reporter. Initialize takes the library's flags out
// of argv, so whatever is left is unknown and ends the program with 1. The library calls the
// reporter's Finalize after the last benchmark, which prints the ratios.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
