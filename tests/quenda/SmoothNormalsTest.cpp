// Normals the engine makes for models whose files give none: the mean of the
// faces around each position, seams smoothed over, and nothing that is not a
// number, whatever the faces.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/SmoothNormals.h"

namespace {

using quenda::smoothNormals;

bool finite(const OVertex& n) { return std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z); }

// Two faces folded along the z axis, each of its own three vertices: one in
// the xz plane (normal +y), one in the yz plane (normal +x). Vertices 1 and
// 4, 2 and 5 are the fold's ends, `apart` from one another along x.
std::vector<OVertex> fold(float apart) {
    return {{10, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 10, 0}, {apart, 0, 10}, {apart, 0, 0}};
}
const std::vector<uint32_t> kFoldFaces = {0, 1, 2, 3, 4, 5};

TEST(SmoothNormals, VerticesAtOnePositionTakeTheMeanOfTheirFacesWhereverTheSeamIs) {
    const float r = std::sqrt(0.5f);
    const struct {
        float apart;  // the size of the fold is some 17
        bool joined;
    } cases[] = {{0, true}, {1e-4f, true}, {1e-2f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("ends " + std::to_string(c.apart) + " apart");
        const std::vector<OVertex> n = smoothNormals(fold(c.apart), kFoldFaces);
        ASSERT_EQ(n.size(), 6u);
        // Away from the fold, each face's own normal.
        EXPECT_NEAR(n[0].y, 1, 1e-6);
        EXPECT_NEAR(n[3].x, 1, 1e-6);
        for (uint32_t end : {1u, 2u, 4u, 5u}) {
            // Face 1 leans by the fold's gap: a ten-thousandth.
            if (c.joined) {
                EXPECT_NEAR(n[end].x, r, 1e-4) << end;
                EXPECT_NEAR(n[end].y, r, 1e-4) << end;
            } else if (end < 3) {
                EXPECT_NEAR(n[end].y, 1, 1e-6) << end << ": its own face's";
            } else {
                EXPECT_NEAR(n[end].x, 1, 1e-4) << end << ": its own face's";
            }
            EXPECT_NEAR(n[end].z, 0, 1e-6);
        }
        if (c.joined) {
            // Joined ends share their normal to the bit.
            EXPECT_EQ(n[1].x, n[5].x);
            EXPECT_EQ(n[2].y, n[4].y);
        }
    }
}

TEST(SmoothNormals, FacesWithoutAreaOrOutsideTheVerticesAddNothing) {
    std::vector<OVertex> points = fold(0);
    points.push_back({NAN, 0, 0});
    points.push_back({INFINITY, 1, 1});
    points.push_back({5, 5, 5});  // in no face
    const std::vector<uint32_t> faces = {
        0, 1, 2,  // the one real face
        1, 1, 2,  // two corners at one vertex
        0, 1, 99,  // a corner past the vertices
        0, 6, 2,  // a corner that is not a number
        0, 7, 2,  // one at infinity
        3, 4,     // a face cut short
    };
    const std::vector<OVertex> n = smoothNormals(points, faces);
    ASSERT_EQ(n.size(), points.size());
    for (const OVertex& v : n) EXPECT_TRUE(finite(v));
    EXPECT_NEAR(n[0].y, 1, 1e-6);
    EXPECT_NEAR(n[1].y, 1, 1e-6) << "joined with vertex 5, which is in no face left";
    EXPECT_NEAR(n[8].y, 1, 1e-6) << "a vertex in no face: straight up";
    // Every vertex at one point: no face has an area.
    const std::vector<OVertex> one = smoothNormals({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 1, 2});
    for (const OVertex& v : one) EXPECT_EQ(v.y, 1);
    EXPECT_TRUE(smoothNormals({}, {}).empty());
}

}  // namespace
