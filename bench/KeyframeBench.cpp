// The cost of a frame of a keyframed (MD3) object: blended by the vertex
// shader from frames uploaded once, or blended into the CPU arrays and
// uploaded, as when a geometry modifier holds them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "AllocationCounter.h"
#include "ModelFiles.h"
#include "quenda/Quenda.h"

namespace {

const int kSide = 64;     // 4096 vertices, 7938 triangles
const int kFrames = 256;  // a wave running over the grid

std::string waveModel() {
    KeyframedMesh grid;
    grid.name = "grid";
    for (int j = 0; j < kSide; ++j) {
        // Dividing by kSide - 1 makes the last column and row land exactly on 1.
        for (int i = 0; i < kSide; ++i) grid.uv.push_back({i / float(kSide - 1), j / float(kSide - 1)});
    }
    for (int j = 0; j + 1 < kSide; ++j) {
        for (int i = 0; i + 1 < kSide; ++i) {
            // Indices count from 0 here: the first cell is a = 0, b = 1, c = 65, d = 64, cut along
            // the diagonal from a to c.
            const uint32_t a = j * kSide + i, b = a + 1, c = a + kSide + 1, d = a + kSide;
            grid.triangles.push_back({a, b, c});
            grid.triangles.push_back({a, c, d});
        }
    }
    for (int f = 0; f < kFrames; ++f) {
        std::vector<Point3> points;
        for (int j = 0; j < kSide; ++j) {
            for (int i = 0; i < kSide; ++i) {
                // The phase advances by a full turn over kFrames, so the step from frame 255 back
                // to 0 is as small as any other. Along i a wave is about 21 columns long, which
                // puts three across the grid.
                const float y = 4.0f * std::sin(0.3f * i + 6.2831853f * f / kFrames);
                points.push_back({float(i - kSide / 2), y, float(j - kSide / 2)});
            }
        }
        grid.frames.push_back(points);
    }
    const std::string path = "/tmp/vestara-bench-wave.md3";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the caller loads it.
    std::ofstream(path, std::ios::binary) << md3File("wave", {grid});
    return path;
}

struct Scene {
    Scene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        char title[] = "bench";
        HWND window = nullptr;
        quenda.Vgs()->SelectGraphMode(320, 240, 0, 0, title, &window, 1, 0, 2, 0, 0);
        const std::string file = waveModel();
        onGpu = quenda.O3d()->LoadObject(file.c_str());
        std::remove(file.c_str());
        // The copy is made before its vertex pointer is taken, and only the copy's is: that call
        // is what sets the two objects apart.
        onCpu = quenda.O3d()->DuplicateObject(onGpu);
        quenda.O3d()->GetVertexPointer(onCpu);  // taken, as a geometry modifier takes them
        const Vector3 eye{0, 40, -60}, at{0, 0, 0};
        quenda.H3d()->SetCameraPosition(&eye, &at, nullptr);
    }
    CQuenda quenda;
    uint32_t onGpu = 0, onCpu = 0;
};

Scene& scene() {
    static Scene s;
    return s;
}

// Both benchmarks run this same loop and differ only in the object they pass. Their call to
// scene() builds the window and the model before the loop starts, so the setup is not timed.
void animate(benchmark::State& state, uint32_t object) {
    Scene& s = scene();
    AllocationScope allocs(state);
    uint32_t frame = 0;
    for (auto _ : state) {
        // A new frame number each time means that no draw can reuse the blend of the one before.
        s.quenda.O3d()->SetActualFrame(object, frame++ % kFrames, 0.5f);
        s.quenda.O3d()->DrawAllObject(object, 3);
        s.quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
        allocs.mark();
    }
    state.counters["vertices"] = s.quenda.O3d()->GetNumberVertex(object);
}

void BM_KeyframesBlendedOnTheGpu(benchmark::State& state) { animate(state, scene().onGpu); }
BENCHMARK(BM_KeyframesBlendedOnTheGpu)->Unit(benchmark::kMillisecond);

void BM_KeyframesBlendedIntoTheArrays(benchmark::State& state) { animate(state, scene().onCpu); }
BENCHMARK(BM_KeyframesBlendedIntoTheArrays)->Unit(benchmark::kMillisecond);

}  // namespace
