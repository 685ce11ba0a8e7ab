// Curves, interpolators, active-interval lookup and whole frames of the loop.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "AllocationCounter.h"
#include "core/Vestara.h"
#include "modifiers/BaseModifier.h"
#include "modifiers/ModifierFactory.h"
#include "modifiers/ModifierXml.h"
#include "resources/ResourceFactory.h"
#include "script/VestaraTree.h"
#include "script/XmlNode.h"
#include "timeline/XInterval.h"
#include "timeline/XLayer.h"
#include "timeline/XLayerManager.h"
#include "values/XCosinusInterp.h"
#include "values/XInterpolator.h"
#include "values/XWaves.h"

namespace {

// A resource whose drawing costs nothing, and a modifier that evaluates its
// interpolator, so that a frame measures the loop itself.
class NullResource : public XResource {
public:
    std::string getTypeString() override { return "NULL"; }
    // Passing the object to the benchmark library keeps the compiler from dropping the otherwise
    // empty call.
    void draw() override { benchmark::DoNotOptimize(this); }
    void unLoadResource() override {}
    void saveXML(std::ostream&) override {}
    void loadXMLNode(XmlNode* node, const std::string&) override { setName(node->findElement("Name")); }
};

class ValueModifier : public BaseModifier {
public:
    ValueModifier() : BaseModifier(MODIF_NONE, PRE_MODIFIER) {}
    // The interpolator writes three floats through the pointer, which fits because loadXMLNode
    // builds it as XINTERP_FLOAT3. Changing the type there means changing the field value too.
    void ModifyResource(XResource*, float t) override {
        getInterpolator()->getValue(t, &value);
        benchmark::DoNotOptimize(value);
    }
    void loadXMLNode(XmlNode* node) override {
        rebuildInterpolator(XINTERP_FLOAT3, ModifierXml::readTriple(node, "PosStart"),
                            ModifierXml::readTriple(node, "PosEnd"), ModifierXml::readCurve(node));
    }
    void saveXML(std::ostream&) override {}
    ixVector3 value{};
};

// Runs during static initialisation, before any benchmark starts. The && means BenchModifier is
// registered only if the first Register returned true. Both names have to match the tags that
// timelineScript writes.
const bool registered = ResourceFactory::Instance().Register("BenchResource", createProduct<XResource, NullResource>) &&
                        ModifierFactory::Instance().Register("BenchModifier", createProduct<BaseModifier, ValueModifier>);

void BM_WavesGetValue(benchmark::State& state) {
    XWaves waves;
    const XWAVE_TYPE types[] = {XWAVE_SINUS, XWAVE_SQUARE, XWAVE_TRIANGLE, XWAVE_CONSTANT, XWAVE_INPUT};
    // Eight waves over five types, so the first three types occur twice. Wave 5, for example, is
    // XWAVE_SINUS again with 5.5, 6.0, operation 1 and 0.5.
    for (int i = 0; i < 8; ++i) waves.AddWave(types[i % 5], 0.5f + i, 1.0f + i, static_cast<XWAVE_OPERATION>(i % 2), 0.1f * i);
    float t = 0;
    AllocationScope allocs(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(waves.GetValue(t));
        t += 0.001f;
        allocs.mark();
    }
}
BENCHMARK(BM_WavesGetValue);

void BM_CosinusGetValue(benchmark::State& state) {
    XCosinusInterp curve;
    // The points are evenly spaced from 0 to exactly 1, with values cycling through 0, 0.5 and 1;
    // point 4 is at about 0.267 with value 0.5.
    for (int i = 0; i < 16; ++i) curve.AddPoint(i / 15.0f, (i % 3) * 0.5f);
    float t = 0;
    AllocationScope allocs(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.GetValue(t));
        t += 0.0007f;
        // Wrapping after the step keeps each lookup within the range of the points. One sweep
        // takes about 1429 calls.
        if (t > 1) t = 0;
        allocs.mark();
    }
}
BENCHMARK(BM_CosinusGetValue);

template <class V>
void BM_InterpolatorGetValue(benchmark::State& state) {
    // The interpolator is given this curve's address, so the curve is declared first and destroyed
    // last.
    XWaves curve;
    curve.AddWave(XWAVE_INPUT, 0, 1);
    XInterpolator interpolator;
    const ixVector3 a{0, 1, 2}, b{3, 4, 5};
    const ixVector2 a2{0, 1}, b2{2, 3};
    // Just one of the three create calls is compiled for a given V. Its XINTERP constant has to
    // agree with V, because getValue writes its result into out.
    if constexpr (std::is_same<V, float>::value) interpolator.create("", XINTERP_FLOAT, 0.0f, 10.0f, &curve);
    if constexpr (std::is_same<V, ixVector2>::value) interpolator.create("", XINTERP_FLOAT2, &a2, &b2, &curve);
    if constexpr (std::is_same<V, ixVector3>::value) interpolator.create("", XINTERP_FLOAT3, &a, &b, &curve);
    V out{};
    float t = 0;
    AllocationScope allocs(state);
    for (auto _ : state) {
        interpolator.getValue(t, &out);
        benchmark::DoNotOptimize(out);
        t += 0.001f;
        allocs.mark();
    }
}
BENCHMARK_TEMPLATE(BM_InterpolatorGetValue, float);
BENCHMARK_TEMPLATE(BM_InterpolatorGetValue, ixVector2);
BENCHMARK_TEMPLATE(BM_InterpolatorGetValue, ixVector3);

void BM_ActiveIntervals(benchmark::State& state) {
    XLayerManager layers;
    for (int l = 0; l < 100; ++l) {
        XLayer* layer = new XLayer(l);
        // Interval i runs from i to i + 0.9, leaving a gap of 0.1 before the next. A given time
        // therefore falls in at most one interval a layer, 100 in all.
        for (int i = 0; i < 100; ++i) layer->addInterval(new XInterval(i * 1.0f, i + 0.9f, nullptr));
        layers.addLayer(layer);
    }
    layers.endInsertion();
    std::vector<XInterval*> active;
    active.reserve(100);
    float t = 0;
    AllocationScope allocs(state);
    for (auto _ : state) {
        layers.getActiveIntervalsNoClear(t, active);
        benchmark::DoNotOptimize(active.data());
        // The step is no divisor of the interval length, so lookups land at varying places: 0.74
        // is in interval 0, 1.11 in interval 1, and 2.96 in the gap before interval 3.
        t += 0.37f;
        if (t > 100) t = 0;
        allocs.mark();
    }
}
BENCHMARK(BM_ActiveIntervals);

// A script of 100 layers of 100 intervals, each with its own effect.
std::string timelineScript() {
    std::ostringstream s;
    s << "<ZRK><Resources><BenchResource><Name>r</Name></BenchResource></Resources><Curves><XWave><Name>c</Name>"
         "<Wave><Type>XWAVE_SINUS</Type><Operation>ADD</Operation><Period>1</Period><Amplitude>1</Amplitude></Wave>"
         "</XWave></Curves><Effects>";
    // The count has to cover 100 layers times 100 intervals, since the intervals below refer to e0
    // up to e9999. All the effects share the one resource and the one curve.
    for (int e = 0; e < 10000; ++e) {
        s << "<Effect><Name>e" << e << "</Name><Resource>r</Resource><Modifiers><BenchModifier><PosEnd>1,2,3</PosEnd>"
          << "<Curve>c</Curve></BenchModifier></Modifiers></Effect>";
    }
    s << "</Effects><Layers>";
    for (int l = 0; l < 100; ++l) {
        s << "<Layer><Order>" << l << "</Order><Intervals>";
        for (int i = 0; i < 100; ++i) {
            // Layer 3, interval 7 gets effect e307 and runs from 7 to 7.9. As the layers share the
            // same times, a frame at 7.5 has 100 effects active at once.
            s << "<Interval><Start>" << i << "</Start><End>" << i + 0.9 << "</End><Effect>e" << l * 100 + i
              << "</Effect></Interval>";
        }
        s << "</Intervals></Layer>";
    }
    s << "</Layers></ZRK>";
    return s.str();
}

void BM_Frame(benchmark::State& state) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/vestara-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = folder;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the player reads it.
    std::ofstream(dir + "/demo.zrk") << timelineScript();
    Vestara player(nullptr, SW_SHOWNORMAL, nullptr);
    player.loadVestaraTree((dir + "/demo.zrk").c_str());
    float t = 0;
    // One frame is drawn before the counting and timing begin, so work done only on the first
    // frame stays out of the figures.
    player.renderFrame(t);
    AllocationScope allocs(state);
    for (auto _ : state) {
        player.renderFrame(t);
        t += 0.016f;
        // Starts over once t is past the last interval, which ends at 99.9; a sweep is about 6250
        // frames.
        if (t > 100) t = 0;
        allocs.mark();
    }
    // The file goes first because rmdir removes only an empty folder.
    std::remove((dir + "/demo.zrk").c_str());
    rmdir(folder);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
