/*
 * Keeps textured rectangles behind handles and draws them as single quads. The setters only store
 * the move, angle and scale; GetPlaneCorners turns them into four corners, applying just those the
 * caller asks for, and DrawPlane2d passes the result to the renderer. An unknown handle changes
 * and draws nothing.
 */
#include "quenda/CXGfx.h"

#include <cmath>

#include "Device.h"
#include "quenda/Mesh.h"
#include "quenda/Seams.h"

namespace quenda {

struct Plane2D {
    float width = 0, height = 0, x = 0, y = 0, depth = 0;
    uint32_t texture = 0;
    uint32_t operation = TEXMOD_NONE;
    float moveX = 0, moveY = 0;
    uint32_t angle = 0;
    float scaleX = 1, scaleY = 1;
};

}  // namespace quenda

CXGfx::CXGfx(quenda::Device& device)
    : device_(device), planes_(std::make_unique<quenda::HandlePool<quenda::Plane2D>>()) {}

CXGfx::~CXGfx() = default;

uint32_t CXGfx::CreatePlane2d(float width, float height, float x, float y, float depth) {
    quenda::seams::trace("CXGfx", "CreatePlane2d", width, height, x, y, depth);
    auto plane = std::make_unique<quenda::Plane2D>();
    plane->width = width;
    plane->height = height;
    plane->x = x;
    plane->y = y;
    plane->depth = depth;
    return planes_->add(std::move(plane));
}

void CXGfx::DestroyPlane2d(uint32_t plane) {
    quenda::seams::trace("CXGfx", "DestroyPlane2d", plane);
    planes_->remove(plane);
}

void CXGfx::SetMaterialPlane2d(uint32_t plane, uint32_t texture, uint32_t operation) {
    quenda::seams::trace("CXGfx", "SetMaterialPlane2d", plane, texture, operation);
    if (quenda::Plane2D* p = planes_->find(plane)) {
        p->texture = texture;
        p->operation = operation;
    }
}

void CXGfx::MovePlane2d(uint32_t plane, float x, float y) {
    quenda::seams::trace("CXGfx", "MovePlane2d", plane, x, y);
    if (quenda::Plane2D* p = planes_->find(plane)) {
        // The offset replaces the former one and is counted from the plane's created position, so
        // repeated calls do not add up.
        p->moveX = x;
        p->moveY = y;
    }
}

void CXGfx::RotatePlane2d(uint32_t plane, uint32_t angle) {
    quenda::seams::trace("CXGfx", "RotatePlane2d", plane, angle);
    if (quenda::Plane2D* p = planes_->find(plane)) p->angle = angle;
}

void CXGfx::ScalePlane2d(uint32_t plane, float sx, float sy) {
    quenda::seams::trace("CXGfx", "ScalePlane2d", plane, sx, sy);
    if (quenda::Plane2D* p = planes_->find(plane)) {
        p->scaleX = sx;
        p->scaleY = sy;
    }
}

// Scales about the plane's centre, then rotates about it, then moves it. The corners come out as
// x, y pairs in the order (0,0), (1,0), (1,1), (0,1) of the texture; on false the array is left
// untouched.
bool CXGfx::GetPlaneCorners(uint32_t plane, bool translated, bool rotated, bool scaled, float corners[8]) const {
    const quenda::Plane2D* p = planes_->find(plane);
    if (!p) return false;
    const float sx = scaled ? p->scaleX : 1.0f;
    const float sy = scaled ? p->scaleY : 1.0f;
    const float cx = p->x + p->width * 0.5f + (translated ? p->moveX : 0.0f);
    const float cy = p->y + p->height * 0.5f + (translated ? p->moveY : 0.0f);
    // A full turn is 512 steps and the mask wraps larger angles: 640 & 511 is 128, a quarter turn.
    const double a = rotated ? (p->angle & 511u) * (2.0 * M_PI / 512.0) : 0.0;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    const float hw = p->width * 0.5f * sx, hh = p->height * 0.5f * sy;
    const float offsets[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i) {
        // For a 100 by 50 plane at (10, 20) the centre is (60, 45); a quarter turn (c = 0, s = 1)
        // takes the first offset (-50, -25) to the corner (85, -5).
        corners[2 * i] = cx + offsets[i][0] * c - offsets[i][1] * s;
        corners[2 * i + 1] = cy + offsets[i][0] * s + offsets[i][1] * c;
    }
    return true;
}

void CXGfx::DrawPlane2d(uint32_t plane, bool translated, bool rotated, bool scaled) {
    quenda::seams::trace("CXGfx", "DrawPlane2d", plane, translated, rotated, scaled);
    float corners[8];
    if (!GetPlaneCorners(plane, translated, rotated, scaled, corners)) return;
    quenda::Renderer* r = device_.beginDraw();
    if (!r) return;
    // This cannot be null here, as GetPlaneCorners has already found the same handle.
    const quenda::Plane2D* p = planes_->find(plane);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quenda::ColoredVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = quenda::ColoredVertex{corners[2 * i], corners[2 * i + 1], 0.0f, uv[i][0], uv[i][1], 1, 1, 1, 1, 1};
    }
    r->drawQuads(quad, 4, &device_.textures(), p->texture, p->operation, device_.screenState(), false);
}
