/*
 * Checks how an interpolator turns a time into a value: its curve maps the time to a fraction s,
 * and the result is start + s * (end - start), written in as many components as the output's type
 * holds. The fixed curve feeds s in directly, so the time passed to getValue does not matter where
 * that curve is used. The last test covers the manager, which finds and deletes interpolators by
 * name.
 */
#include <gtest/gtest.h>

#include "values/XCurve.h"
#include "values/XInterpolator.h"
#include "values/XInterpolatorManager.h"

namespace {

// A curve that returns a fixed value, whatever t.
class FixedCurve : public XCurve {
public:
    explicit FixedCurve(float v) : value(v) {}
    float GetValue(float) override { return value; }
    void saveXML(std::ostream&) override {}
    std::string getTypeString() override { return "Fixed"; }
    float value;
};

TEST(XInterpolator, BlendsStartAndEndByTheCurveWithoutClamping) {
    // Fractions outside 0..1 extrapolate: 1.5 gives 10 + 1.5 * 10 = 25, and -1 gives 10 - 10 = 0.
    const struct {
        float s, expected;
    } cases[] = {{0, 10}, {1, 20}, {0.5f, 15}, {1.5f, 25}, {-1, 0}, {2, 30}};
    for (const auto& c : cases) {
        FixedCurve curve(c.s);
        XInterpolator i;
        i.create("", XINTERP_FLOAT, 10.0f, 20.0f, &curve);
        float v = 0;
        i.getValue(0.3f, &v);
        EXPECT_FLOAT_EQ(v, c.expected) << "s=" << c.s;
    }
}

TEST(XInterpolator, EndsAreExact) {
    FixedCurve curve(0);
    XInterpolator i;
    i.create("", XINTERP_FLOAT, 0.1f, 0.7f, &curve);
    float v = 0;
    i.getValue(0, &v);
    EXPECT_EQ(v, 0.1f);
    // The interpolator reads the curve through the pointer at each getValue, so the new value
    // counts at once and the curve must outlive its use.
    curve.value = 1;
    i.getValue(0, &v);
    EXPECT_EQ(v, 0.7f);
}

TEST(XInterpolator, IntegersTruncateTowardZero) {
    FixedCurve curve(0);
    XInterpolator i;
    i.create("", XINTERP_FLOAT, 0, 1, &curve);
    // Starts at -1 so that a call that writes nothing cannot pass for a result of 0.
    int v = -1;
    for (float s : {0.0f, 0.5f, 0.999f}) {
        curve.value = s;
        i.getValue(0, &v);
        EXPECT_EQ(v, 0) << s;
    }
    curve.value = 1;
    i.getValue(0, &v);
    EXPECT_EQ(v, 1);
    XInterpolator neg;
    // The curve still gives 1, so the blend is the end value -2.9; truncation makes it -2, where
    // floor would give -3.
    neg.create("", XINTERP_FLOAT, 0.0f, -2.9f, &curve);
    neg.getValue(0, &v);
    EXPECT_EQ(v, -2);
    const float half = -0.5f;
    neg.setInitValue(&half);
    neg.getInitValue(&v);
    EXPECT_EQ(v, 0);
}

TEST(XInterpolator, TheOutputKindDecidesTheComponents) {
    FixedCurve curve(0.5f);
    const ixVector3 a{0, 10, 100}, b{2, 20, 200};
    XInterpolator i;
    i.create("", XINTERP_FLOAT3, &a, &b, &curve);
    ixVector3 v3{};
    i.getValue(0, &v3);
    EXPECT_FLOAT_EQ(v3.x, 1);
    EXPECT_FLOAT_EQ(v3.y, 15);
    EXPECT_FLOAT_EQ(v3.z, 150);
    // The guard lies right behind the pair, so a third float written through the pair's pointer
    // would replace the 42.
    struct {
        ixVector2 v;
        float guard;
    } two{{-1, -1}, 42};
    i.getValue(0, &two.v);
    EXPECT_FLOAT_EQ(two.v.y, 15);
    EXPECT_EQ(two.guard, 42) << "a pair writes two floats only";
    float x = 0;
    i.getValue(0, &x);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_EQ(i.getInterpolatorType(), XINTERP_FLOAT3);
    ixVector3 start{}, end{};
    i.getInitValue(&start);
    i.getEndValue(&end);
    EXPECT_EQ(start.z, 100);
    EXPECT_EQ(end.y, 20);
}

TEST(XInterpolator, WithoutACurveTheValueBlendsLinearly) {
    XInterpolator i;
    i.create("", XINTERP_FLOAT, 10.0f, 20.0f, nullptr);
    float v = 0;
    i.getValue(0.25f, &v);
    EXPECT_FLOAT_EQ(v, 12.5f);
    EXPECT_EQ(i.getCurve(), nullptr);
}

TEST(XInterpolatorManager, FindsExactNamesOnly) {
    XInterpolatorManager m;
    EXPECT_EQ(m.getInterpolator("a"), nullptr);
    FixedCurve curve(1);
    const ixVector2 a{1, 2}, b{3, 4};
    XInterpolator* first = m.addInterpolator("alpha", XINTERP_FLOAT, 0.0f, 1.0f, &curve);
    XInterpolator* second = m.addInterpolator("beta", XINTERP_FLOAT2, &a, &b, &curve);
    EXPECT_EQ(m.getInterpolator("alpha"), first);
    EXPECT_EQ(m.getInterpolator("alph"), nullptr);
    EXPECT_EQ(m.getInterpolator("ALPHA"), nullptr);
    // An unknown name deletes nothing. Deleting alpha must leave beta where it is, since the
    // pointer kept in second is used afterwards.
    m.deleteInterpolator("nothing");
    m.deleteInterpolator("alpha");
    EXPECT_EQ(m.getInterpolator("alpha"), nullptr);
    EXPECT_EQ(m.getInterpolator("beta"), second);
    ixVector2 v{};
    second->getValue(0, &v);
    EXPECT_FLOAT_EQ(v.y, 4);
}

}  // namespace
