#include "scene/SmoothNormals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace quenda {
namespace {

struct Vec {
    float x, y, z;
};

Vec minus(const OVertex& a, const OVertex& b) { return Vec{a.x - b.x, a.y - b.y, a.z - b.z}; }

bool finite(const OVertex& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The grid of cells one position's size wide that finds the vertices near
// another in the 27 cells around it.
class PositionGrid {
public:
    // `low`: the lowest corner of the positions' bounds.
    PositionGrid(const std::vector<OVertex>& positions, const double low[3], double size)
        : positions_(positions), size_(size), low_{low[0], low[1], low[2]} {
        for (uint32_t i = 0; i < positions.size(); ++i) {
            if (finite(positions[i])) cells_[key(cellOf(positions[i]))].push_back(i);
        }
    }

    // The vertices within `radius2` (squared) of vertex i, i among them, in
    // ascending order.
    void near(uint32_t i, float radius2, std::vector<uint32_t>& out) const {
        out.clear();
        const OVertex& p = positions_[i];
        const std::array<int64_t, 3> c = cellOf(p);
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    const auto cell = cells_.find(key({c[0] + dx, c[1] + dy, c[2] + dz}));
                    if (cell == cells_.end()) continue;
                    for (uint32_t j : cell->second) {
                        const Vec d = minus(positions_[j], p);
                        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
                        if (d2 < radius2 || d2 == 0.0f) out.push_back(j);
                    }
                }
            }
        }
        std::sort(out.begin(), out.end());
    }

private:
    std::array<int64_t, 3> cellOf(const OVertex& p) const {
        // Counted from the lowest corner, no cell is more than some ten
        // thousand out along an axis: the key's 21 bits an axis hold it.
        const auto along = [this](float v, int axis) {
            return static_cast<int64_t>(std::floor((static_cast<double>(v) - low_[axis]) / size_));
        };
        return {along(p.x, 0), along(p.y, 1), along(p.z, 2)};
    }
    static uint64_t key(const std::array<int64_t, 3>& c) {
        const auto part = [](int64_t v) { return static_cast<uint64_t>(v + 1) & 0x1fffff; };
        return part(c[0]) | part(c[1]) << 21 | part(c[2]) << 42;
    }

    const std::vector<OVertex>& positions_;
    double size_;
    std::array<double, 3> low_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
};

}  // namespace

std::vector<OVertex> smoothNormals(const std::vector<OVertex>& positions, const std::vector<uint32_t>& triangles) {
    const size_t n = positions.size();
    // Each vertex: the sum of its faces' normals, faces in their order.
    std::vector<Vec> around(n, Vec{0, 0, 0});
    for (size_t f = 0; f + 2 < triangles.size(); f += 3) {
        const uint32_t a = triangles[f], b = triangles[f + 1], c = triangles[f + 2];
        if (a >= n || b >= n || c >= n) continue;
        const Vec u = minus(positions[b], positions[a]), v = minus(positions[c], positions[a]);
        Vec normal{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        if (!(length > 0.0f) || !std::isfinite(length)) continue;  // no area, or no number
        normal = Vec{normal.x / length, normal.y / length, normal.z / length};
        for (uint32_t k : {a, b, c}) {
            around[k] = Vec{around[k].x + normal.x, around[k].y + normal.y, around[k].z + normal.z};
        }
    }

    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    bool any = false;
    for (const OVertex& p : positions) {
        if (!finite(p)) continue;
        const double v[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = any ? std::min(low[axis], v[axis]) : v[axis];
            high[axis] = any ? std::max(high[axis], v[axis]) : v[axis];
        }
        any = true;
    }
    const double size = 1e-4 * std::sqrt((high[0] - low[0]) * (high[0] - low[0]) +
                                         (high[1] - low[1]) * (high[1] - low[1]) +
                                         (high[2] - low[2]) * (high[2] - low[2]));

    std::vector<OVertex> normals(n, OVertex{0.0f, 1.0f, 0.0f});
    // Every vertex at one point: no face has an area.
    if (!(size > 0.0)) return normals;
    const PositionGrid grid(positions, low, size);
    const float radius2 = static_cast<float>(size * size);
    std::vector<uint32_t> near;
    for (uint32_t i = 0; i < n; ++i) {
        if (!finite(positions[i])) continue;
        grid.near(i, radius2, near);
        Vec sum{0, 0, 0};
        for (uint32_t j : near) sum = Vec{sum.x + around[j].x, sum.y + around[j].y, sum.z + around[j].z};
        const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        if (length > 0.0f && std::isfinite(length)) normals[i] = OVertex{sum.x / length, sum.y / length, sum.z / length};
    }
    return normals;
}

}  // namespace quenda
