// Mesh data in the fixed layouts that players read and write directly.
#pragma once

#include <cstdint>

#include "quenda/Types.h"

// A vertex position, or a vertex normal: three floats, 12 bytes.
struct OVertex {
    float x, y, z;
};

// A triangle, 72 bytes. The first three fields are the indices of its
// corners in the vertex array.
struct OFace {
    uint32_t v[3];
    float uv[3][2];    // texture coordinates per corner
    Vector3 normal;    // the face's normal
    uint32_t material; // material slot
    uint32_t reserved[5];
};

static_assert(sizeof(OVertex) == 12, "vertices are 12 bytes");
static_assert(sizeof(OFace) == 72, "faces are 72 bytes");

// What the flags of CXO3d::DrawAllObject select.
enum : uint32_t {
    DRAW_TEXTURED = 1,  // the material's textures and operation
    DRAW_LIT = 2,       // the light at the camera
};

// Texture operations, one bit each.
enum : uint32_t {
    TEXMOD_NONE = 0,
    TEXMOD_GLENZ = 1,
    TEXMOD_COLORKEY = 2,
    TEXMOD_ENVIRONMENT = 4,
    TEXMOD_ALPHATEXT = 8,
    TEXMOD_MULTITEXTADD = 16,
    TEXMOD_MULTITEXTADDENVIRO = 32,
    TEXMOD_SUBSTRACT = 64,
    TEXMOD_ADDSIGNED = 128,
    TEXMOD_ADDSIGNED2X = 256,
    TEXMOD_ADDSMOOTH = 512,
    TEXMOD_MODULATE = 1024,
    TEXMOD_MODULATE4X = 2048,
    TEXMOD_DOTPRODUCT3 = 4096,
    TEXMOD_CUSTOMSHADER = 8192,
    TEXMOD_NOTEXTUREWRAP = 16384,
    TEXMOD_BUMPMAPPING = 32768,
    TEXMOD_ALPHATEST = 65536,
    TEXMOD_GLOBALALPHA = 262144,
};
