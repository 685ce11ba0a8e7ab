#pragma once

namespace quenda {
namespace shaders {

// Objects, screen planes and particles: the texture operations and the
// light at the camera.
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// The additive pass of a dynamic light.
extern const char* const kLightFragment;

}  // namespace shaders
}  // namespace quenda
