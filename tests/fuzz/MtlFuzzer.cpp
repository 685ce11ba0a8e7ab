// The MTL reader: the input is a material file, applied to an object of the
// fuzz corpus's show; the textures it names are read below that show.
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzEngine& engine = FuzzEngine::get();
    CXO3d& objects = *engine.quenda().O3d();
    static const uint32_t object = objects.LoadObject(VESTARA_FUZZ_SHOW "/data/sphere.obj");
    const char* name = VESTARA_FUZZ_SHOW "/data/fuzz.mtl";
    engine.provide(name, data, size);
    const uint32_t materials = objects.LoadMaterials(object, name);
    objects.DrawAllObject(object, 3);
    objects.FreeMaterials(materials, 1);
    return 0;
}
