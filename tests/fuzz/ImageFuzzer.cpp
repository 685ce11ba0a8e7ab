// Image loading: the input is an image file (PNG, JPEG, TGA, BMP...),
// loaded as a texture through the engine's files.
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzEngine& engine = FuzzEngine::get();
    CXH3d& device = *engine.quenda().H3d();
    engine.provide("fuzz.img", data, size);
    const uint32_t texture = device.LoadTextureFromFile("fuzz.img");
    int width = 0, height = 0;
    device.GetTextureSize(texture, &width, &height);
    device.UnloadTexture(texture);
    return 0;
}
