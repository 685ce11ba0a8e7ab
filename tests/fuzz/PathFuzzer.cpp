// The path reader: the input is a path file, loaded through the engine's
// files and sampled along and beyond its length.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzEngine& engine = FuzzEngine::get();
    engine.provide("fuzz.p3d", data, size);
    CXP3D& paths = *engine.quenda().P3D();
    const uint32_t path = paths.LoadP3DPath("fuzz.p3d");
    const float inf = std::numeric_limits<float>::infinity();
    for (float p : {0.0f, 0.3f, 1.0f, -2.5f, 7.25f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
        Vector3 out{};
        paths.Interpolate(path, p, &out);
    }
    // The input's own first bytes as a position too.
    if (size >= 4) {
        float p = 0;
        std::memcpy(&p, data, 4);
        Vector3 out{};
        paths.Interpolate(path, p, &out);
    }
    paths.DestroyP3DPath(path);
    return 0;
}
