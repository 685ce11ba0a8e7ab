#pragma once

#include <cstdint>
#include <memory>

namespace quenda {
class Device;
template <class T>
class HandlePool;
struct Plane2D;
}  // namespace quenda

// Screen-space planes, in pixels of the configured screen (origin at the top
// left, y down), drawn in call order over what is there, without depth.
class CXGfx {
public:
    explicit CXGfx(quenda::Device& device);
    ~CXGfx();
    CXGfx(const CXGfx&) = delete;
    CXGfx& operator=(const CXGfx&) = delete;

    // A plane of width by height with its upper left corner at x, y; depth
    // is kept for callers and does not order drawing.
    uint32_t CreatePlane2d(float width, float height, float x, float y, float depth);
    void DestroyPlane2d(uint32_t plane);
    void SetMaterialPlane2d(uint32_t plane, uint32_t texture, uint32_t operation);
    // The move is an offset from the plane's corner; rotation (512 units to
    // a turn) and scale are about the plane's centre.
    void MovePlane2d(uint32_t plane, float x, float y);
    void RotatePlane2d(uint32_t plane, uint32_t angle);
    void ScalePlane2d(uint32_t plane, float sx, float sy);
    // Draws the plane with the pending move, rotation and scale that the
    // three flags select.
    void DrawPlane2d(uint32_t plane, bool translated, bool rotated, bool scaled);

    // The plane's four corners as the next draw with these flags puts them:
    // upper left, upper right, lower right, lower left.
    bool GetPlaneCorners(uint32_t plane, bool translated, bool rotated, bool scaled, float corners[8]) const;

private:
    quenda::Device& device_;
    std::unique_ptr<quenda::HandlePool<quenda::Plane2D>> planes_;
};
