#pragma once

#include <cstdint>
#include <string>

#include "gl/GlDialect.h"

namespace quenda {
namespace shaders {

// What a surface program settles when it is built rather than per fragment:
// a software renderer runs every branch of a shader, taken or not.
struct SurfaceVariant {
    uint32_t operation = 0;  // a TEXMOD_ code with a path of its own, else TEXMOD_NONE
    bool lighting = false;   // the light at the camera
    bool flat = false;       // face normals instead of vertex normals
    bool vertexColor = false;

    // The variant that draws `operation` so; choices a path ignores are
    // dropped, so that draws which look alike share a program.
    static SurfaceVariant of(uint32_t operation, bool lighting, bool flat, bool vertexColor);
    // The operation whose path draws `operation`.
    static uint32_t pathOf(uint32_t operation);
    uint32_t key() const {
        return operation << 3 | (lighting ? 4u : 0u) | (flat ? 2u : 0u) | (vertexColor ? 1u : 0u);
    }
};

// Objects, screen planes and particles: the texture operations and the
// light at the camera.
// Each in the dialect of this build's GL unless asked for the other.
std::string surfaceVertex(const SurfaceVariant& variant, GlslDialect dialect = kGlslDialect);
std::string surfaceFragment(const SurfaceVariant& variant, GlslDialect dialect = kGlslDialect);
// The additive pass of a dynamic light.
std::string lightFragment(bool flat, GlslDialect dialect = kGlslDialect);
// The pass that puts the finished frame on the window, faded, and filtered
// where the filter is the antialiasing.
std::string presentVertex(GlslDialect dialect = kGlslDialect);
std::string presentFragment(bool filter, GlslDialect dialect = kGlslDialect);

}  // namespace shaders
}  // namespace quenda
