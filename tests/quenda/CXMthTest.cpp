/*
 * Checks table-like angle functions, a seeded generator and vector operations that write their
 * result into the first argument. Each test builds its own objects, so no state carries over.
 */
#include <gtest/gtest.h>

#include "quenda/CXMth.h"

namespace {

TEST(CXMth, AnglesHave512UnitsToATurn) {
    CXMth m;
    const struct {
        // A turn is 512 units, so 64 is 45 degrees and 512 must wrap to the values of 0.
        uint32_t angle;
        float sin, cos;
    } cases[] = {{0, 0, 1}, {128, 1, 0}, {256, 0, -1}, {384, -1, 0}, {512, 0, 1}, {64, 0.70710678f, 0.70710678f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(m.GetSinus(c.angle), c.sin, 1e-6) << c.angle;
        EXPECT_NEAR(m.GetCosinus(c.angle), c.cos, 1e-6) << c.angle;
    }
}

TEST(CXMth, RndIsARepeatableSequence) {
    CXMth a, b;
    a.SetRndSeed(42);
    b.SetRndSeed(42);
    bool varied = false;
    uint16_t first = a.Rnd();
    EXPECT_EQ(first, b.Rnd());
    for (int i = 0; i < 100; ++i) {
        const uint16_t v = a.Rnd();
        EXPECT_EQ(v, b.Rnd());
        varied = varied || v != first;
    }
    EXPECT_TRUE(varied);
}

TEST(CXMth, VectorOperationsWorkInPlace) {
    CXMth m;
    Vector3 a{1, 0, 0};
    const Vector3 b{0, 1, 0};
    // X cross Y gives (0,0,1) in a, which the next two calls go on changing.
    m.Vector3CrossProduct(&a, &b);
    EXPECT_FLOAT_EQ(a.z, 1);
    m.Vector3Add(&a, &b);
    EXPECT_FLOAT_EQ(a.y, 1);
    m.Vector3Sub(&a, &b);
    EXPECT_FLOAT_EQ(a.y, 0);
    Vector3 v{3, 4, 0};
    EXPECT_FLOAT_EQ(m.Vector3Module(&v), 5);
    m.Vector3Normalize(&v, 0);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(m.Vector3DotProduct(&v, &v), 1);
    Vector3 zero{0, 0, 0};
    m.Vector3Normalize(&zero, 0);
    EXPECT_EQ(zero.x, 0);
    // Normalizing left v at (0.6, 0.8, 0), so halving gives y = 0.4.
    m.Vector3EscalarDivide(&v, 2);
    EXPECT_FLOAT_EQ(v.y, 0.4f);
}

}  // namespace
