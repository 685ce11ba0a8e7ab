// The geometry modifiers on large objects: explode and attractor per frame,
// against memcpy of the same number of bytes; and a frame of a clone matrix.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "core/Vestara.h"
#include "modifiers/BaseModifier.h"
#include "quenda/Quenda.h"
#include "resources/XObjectResource.h"
#include "resources/XResourceManagerClass.h"
#include "timeline/XEffect.h"

namespace {

// A grid of side x side vertices and 2 (side - 1)^2 faces, as an OBJ file.
std::string gridFile(int side) {
    const std::string path = "/tmp/vestara-bench-grid-" + std::to_string(side) + ".obj";
    std::ofstream obj(path);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) obj << "v " << i << ' ' << (i * j) % 7 << ' ' << j << '\n';
    }
    for (int j = 0; j + 1 < side; ++j) {
        for (int i = 0; i + 1 < side; ++i) {
            const int a = j * side + i + 1;
            obj << "f " << a << ' ' << a + 1 << ' ' << a + side + 1 << "\nf " << a << ' ' << a + side + 1 << ' '
                << a + side << '\n';
        }
    }
    return path;
}

// An object resource and an effect to hang modifiers on, without a window.
struct Headless {
    explicit Headless(int side) {
        XResourceManager::Instance().setQuenda(&quenda);
        const std::string file = gridFile(side);
        object = XResourceManager::Instance().loadObjectResource("grid", file.c_str());
        std::remove(file.c_str());
    }
    ~Headless() { XResourceManager::Instance().unLoadResources(); }
    CQuenda quenda;
    XObjectResource* object = nullptr;
    XEffect effect;
};

void reportBytes(benchmark::State& state, size_t bytesPerFrame) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerFrame));
    state.counters["MB per frame"] = bytesPerFrame / 1e6;
}

// About a million vertices once every face has its own three.
void BM_Explode(benchmark::State& state) {
    Headless h(409);
    BaseModifier* m = h.effect.addModifierFromXml("LinkToObjXplode", "<LinkToObjXplode><Dispersion>50</Dispersion></LinkToObjXplode>");
    m->ModifyResource(h.object, 0.0f);  // the preparation
    const size_t vertices = h.quenda.O3d()->GetNumberVertex(h.object->getQuendaHandle());
    float t = 0;
    AllocationScope allocs(state);
    for (auto _ : state) {
        m->ModifyResource(h.object, t);
        t += 0.001f;
        allocs.mark();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    reportBytes(state, vertices * 36);  // start and target read, position written
}
BENCHMARK(BM_Explode)->Unit(benchmark::kMillisecond);

void BM_Attractor(benchmark::State& state) {
    Headless h(1000);
    XResourceManager::Instance().createResourceFromXML(
        "Atractor", "<Atractor><Name>magnet</Name><Position>500,50,500</Position><DistanceFactor>1</DistanceFactor>"
                    "<NormalFactor>1</NormalFactor><RotationFactor>1</RotationFactor></Atractor>", "");
    BaseModifier* m = h.effect.addModifierFromXml(
        "LinkVertexObjToAtractor", "<LinkVertexObjToAtractor><Atractor>magnet</Atractor><ValueStart>0.01</ValueStart>"
                                   "<ValueEnd>0.01</ValueEnd></LinkVertexObjToAtractor>");
    m->ModifyResource(h.object, 0.0f);
    const size_t vertices = h.quenda.O3d()->GetNumberVertex(h.object->getQuendaHandle());
    AllocationScope allocs(state);
    for (auto _ : state) {
        m->ModifyResource(h.object, 0.5f);
        allocs.mark();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    reportBytes(state, vertices * 36);  // position read and written, normal read
}
BENCHMARK(BM_Attractor)->Unit(benchmark::kMillisecond);

// The same bytes as the modifiers touch, moved by memcpy.
void BM_Memcpy(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) * 36;
    std::vector<char> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    reportBytes(state, bytes);
}
BENCHMARK(BM_Memcpy)->Arg(995331)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A whole frame with a clone matrix of MatrixNumber 10 on each axis (11
// copies per axis, 1330 extra draws) through real OpenGL.
void BM_CloneMatrixFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    CQuenda quenda;
    char title[] = "bench";
    HWND window = nullptr;
    quenda.Vgs()->SelectGraphMode(800, 600, 0, 0, title, &window, 1, 0, 2, 0, 0);
    quenda.O3d()->EnableLighting(1);
    XResourceManager::Instance().setQuenda(&quenda);
    XObjectResource* sphere = XResourceManager::Instance().loadObjectResource(
        "sphere", (std::string(VESTARA_SOURCE_DIR) + "/shows/sample/data/sphere.obj").c_str());
    XEffect effect;
    BaseModifier* m = effect.addModifierFromXml(
        "LinkToCloneObject", "<LinkToCloneObject><MatrixNumber>10,10,10</MatrixNumber><MatrixDistance>30,30,30</MatrixDistance>"
                             "<CloneType>MATRIX3D_TYPE</CloneType></LinkToCloneObject>");
    const Vector3 eye{0, 100, -400}, at{0, 0, 0};
    quenda.H3d()->SetCameraPosition(&eye, &at, nullptr);
    AllocationScope allocs(state);
    for (auto _ : state) {
        m->ModifyResource(sphere, 1.0f);
        sphere->draw();
        quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
        allocs.mark();
    }
    XResourceManager::Instance().unLoadResources();
}
BENCHMARK(BM_CloneMatrixFrame)->Unit(benchmark::kMillisecond);

}  // namespace
