// The octree settings reader: the input is an octree file, built over an
// object of the fuzz corpus's show and drawn headless.
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzEngine& engine = FuzzEngine::get();
    CQuenda& quenda = engine.quenda();
    static const uint32_t object = quenda.O3d()->LoadObject(VESTARA_FUZZ_SHOW "/data/landscape.obj");
    engine.provide("fuzz.oct", data, size);
    const uint32_t octree = quenda.OctreeAABB()->LoadAABBOctree(object, "fuzz.oct");
    quenda.OctreeAABB()->DrawAABBObject(octree);
    Sphere3 light{{0, 0, 0}, 50};
    quenda.OctreeAABB()->DrawDynamicLight(octree, &light, 0, 0);
    quenda.OctreeAABB()->DestroyAABBOctree(octree);
    return 0;
}
