#pragma once

#include <cstdint>
#include <memory>

#include "quenda/Types.h"

class CXXfs;
namespace quenda {
class PathCurve;
template <class T>
class HandlePool;
}  // namespace quenda

// Paths through 3D space, from text files: one control point "x y z" (or
// "x,y,z") per line, "#" comments, and an optional line "closed".
class CXP3D {
public:
    explicit CXP3D(CXXfs& files);
    ~CXP3D();
    CXP3D(const CXP3D&) = delete;
    CXP3D& operator=(const CXP3D&) = delete;

    // 0 (with one stderr line) when the file is missing or holds no point.
    uint32_t LoadP3DPath(const char* file);
    void DestroyP3DPath(uint32_t path);
    // Catmull-Rom through the points: p = 0 the first, p = 1 the last (the
    // first again on a closed path); outside [0, 1] clamped, or wrapped on a
    // closed path. An unknown path leaves `out` as it is.
    void Interpolate(uint32_t path, float p, Vector3* out) const;

private:
    CXXfs& files_;
    std::unique_ptr<quenda::HandlePool<quenda::PathCurve>> paths_;
};
