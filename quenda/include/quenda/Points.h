#pragma once

#include <cstdint>

#include "quenda/Types.h"

// One point of CXH3d::DrawPoint, 40 bytes: a textured square that faces the
// camera. A record of zeros but size 1.0 and visible 1 is an untinted,
// unturned point of the engine's point size.
struct POINTSTRUCT {
    Vector3 position;   // centre, in the scene
    float angle;        // turn of the square, 512 units to a turn
    float reserved;
    uint32_t color;     // tint 0xAARRGGBB; 0 draws the texture as it is
    float size;         // times the engine's point size (CXH3d::SetPointSize)
    uint32_t texture;   // 0: plain white
    uint32_t blend;     // as SetAlphaType: 0 opaque, 1 alpha blend, 2 additive
    uint32_t visible;   // 0 hides the point
};

static_assert(sizeof(POINTSTRUCT) == 40, "points are 40 bytes");
