// The cost of changing a large object's vertices every frame: what a
// geometry modifier pays for RefreshGeometry and the upload at the next draw.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "AllocationCounter.h"
#include "quenda/Quenda.h"

namespace {

// A grid of side x side vertices, written as an OBJ file.
std::string gridFile(int side) {
    const std::string path = "/tmp/vestara-bench-grid-" + std::to_string(side) + ".obj";
    std::ofstream obj(path);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) obj << "v " << i << ' ' << (i * j) % 7 << ' ' << j << "\nvt " << i << ' ' << j << '\n';
    }
    for (int j = 0; j + 1 < side; ++j) {
        for (int i = 0; i + 1 < side; ++i) {
            // OBJ indices count from 1, so the vertex at column i, row j is j * side + i + 1. With
            // side 317 the first cell gives a = 1, b = 2, c = 319, d = 318, and is split along the
            // diagonal from a to c. One vt is written with each v, so the same number serves for
            // both.
            const int a = j * side + i + 1, b = a + 1, c = a + side + 1, d = a + side;
            obj << "f " << a << '/' << a << ' ' << b << '/' << b << ' ' << c << '/' << c << '\n';
            obj << "f " << a << '/' << a << ' ' << c << '/' << c << ' ' << d << '/' << d << '\n';
        }
    }
    return path;
}

struct Scene {
    Scene() {
        // SDL reads this variable when its video part starts, so it has to be set before the
        // graphics mode is selected.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        char title[] = "bench";
        HWND window = nullptr;
        quenda.Vgs()->SelectGraphMode(320, 240, 0, 0, title, &window, 1, 0, 2, 0, 0);
        const std::string file = gridFile(317);  // 100,489 vertices
        object = quenda.O3d()->LoadObject(file.c_str());
        std::remove(file.c_str());
        const Vector3 eye{150, 200, -200}, at{150, 0, 150};
        quenda.H3d()->SetCameraPosition(&eye, &at, nullptr);
    }
    CQuenda quenda;
    uint32_t object = 0;
};

// Built on the first call and shared by both benchmarks, so the grid is written and loaded once,
// and changes to its vertices carry over into later runs.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_DrawUnchanged(benchmark::State& state) {
    Scene& s = scene();
    AllocationScope allocs(state);
    for (auto _ : state) {
        s.quenda.O3d()->DrawAllObject(s.object, 3);
        s.quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
        allocs.mark();
    }
    state.counters["vertices"] = s.quenda.O3d()->GetNumberVertex(s.object);
}
BENCHMARK(BM_DrawUnchanged)->Unit(benchmark::kMillisecond);

void BM_RefreshGeometryAndDraw(benchmark::State& state) {
    Scene& s = scene();
    const uint32_t n = s.quenda.O3d()->GetNumberVertex(s.object);
    AllocationScope allocs(state);
    for (auto _ : state) {
        // Fetching the pointer and the loop over the vertices are part of the measured time. The
        // heights add up from frame to frame: after 1,000 frames the grid has risen by about 1.
        OVertex* v = s.quenda.O3d()->GetVertexPointer(s.object);
        for (uint32_t i = 0; i < n; ++i) v[i].y += 0.001f;
        s.quenda.O3d()->RefreshGeometry(s.object);
        s.quenda.O3d()->DrawAllObject(s.object, 3);
        s.quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
        allocs.mark();
    }
    state.counters["vertices"] = n;
}
BENCHMARK(BM_RefreshGeometryAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
