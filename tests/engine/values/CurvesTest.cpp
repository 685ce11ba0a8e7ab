/*
 * These tests check the curves that turn a time into a value: sums of waves, cosine easing and key
 * curves. The first tests build curves in code and sample them with expectCurve, which also covers
 * times on and outside the bounds. Later ones keep curves in a manager, either a local one or the
 * shared one that a loaded script fills, and finally write the section and read it back. Points
 * may be added in any order, since a curve sorts them by time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Registries.h"
#include "ScriptTest.h"
#include "script/VestaraTree.h"
#include "script/XmlTree.h"
#include "values/XCosinusInterp.h"
#include "values/XCurveManagerClass.h"
#include "values/XKeyCurve.h"
#include "values/XWaves.h"

namespace {

struct Point {
    float t, value;
};

// Samples the curve at each point with a tolerance of 1e-5; a failure names the curve and the
// time.
void expectCurve(XCurve& curve, std::initializer_list<Point> points, const char* what) {
    for (const Point& p : points) EXPECT_NEAR(curve.GetValue(p.t), p.value, 1e-5) << what << " at t=" << p.t;
}

TEST(XWaves, ShapesSwingBetweenMinusAndPlusHalfTheAmplitude) {
    XWaves sine, square, triangle, input, constant;
    // The arguments after the type are period and amplitude. The three periodic shapes swing by
    // half the amplitude to each side, so 2 gives -1 to 1.
    sine.AddWave(XWAVE_SINUS, 1, 2);
    square.AddWave(XWAVE_SQUARE, 1, 2);
    triangle.AddWave(XWAVE_TRIANGLE, 1, 2);
    input.AddWave(XWAVE_INPUT, 0, 1);
    // A constant gives its amplitude unhalved, and neither it nor the input wave needs a period.
    constant.AddWave(XWAVE_CONSTANT, 0, 0.5f);
    expectCurve(sine, {{0, 0}, {0.25f, 1}, {0.5f, 0}, {0.75f, -1}, {1.25f, 1}}, "sine");
    // The square is high in the first half of the period, with 0.5 already in the low half.
    // Negative times wrap: -0.25 falls at 0.75 of the period before.
    expectCurve(square, {{0, 1}, {0.49f, 1}, {0.5f, -1}, {0.99f, -1}, {-0.25f, -1}}, "square");
    expectCurve(triangle, {{0.125f, 0.5f}, {0.25f, 1}, {0.5f, 0}, {0.75f, -1}, {0.875f, -0.5f}, {-0.125f, -0.5f}},
                "triangle");
    // The input wave passes the time through and does not wrap, so 2 stays 2.
    expectCurve(input, {{0, 0}, {0.3f, 0.3f}, {2, 2}}, "input");
    expectCurve(constant, {{-5, 0.5f}, {0, 0.5f}, {7, 0.5f}}, "constant");
}

TEST(XWaves, ADelayShiftsTheInput) {
    XWaves delayed, plain;
    for (XWAVE_TYPE type : {XWAVE_SINUS, XWAVE_SQUARE, XWAVE_TRIANGLE}) {
        delayed.ClearAll();
        plain.ClearAll();
        delayed.AddWave(type, 1, 2, XWAVE_ADD, 0.25f);
        plain.AddWave(type, 1, 2);
        // The delay is subtracted from the time: 0 - 0.25 = -0.25, which is 0.75 within a period
        // of 1.
        EXPECT_NEAR(delayed.GetValue(0), plain.GetValue(0.75f), 1e-5) << type;
    }
}

TEST(XWaves, OperationsCombineLeftToRight) {
    XWaves w;
    w.AddWave(XWAVE_CONSTANT, 0, 3);
    w.AddWave(XWAVE_CONSTANT, 0, 0, XWAVE_DIV, 0);
    // The quotient is replaced by 0, so no infinity reaches the waves that follow.
    EXPECT_EQ(w.GetValue(1), 0.0f) << "division by a zero wave gives 0";

    XWaves mul;
    mul.AddWave(XWAVE_CONSTANT, 0, 5, XWAVE_MUL, 0);
    mul.AddWave(XWAVE_CONSTANT, 0, 4, XWAVE_MUL, 0);
    // The running value starts at 0 and the first wave's own operation is applied to it: 0 * 5 * 4
    // = 0.
    EXPECT_EQ(mul.GetValue(1), 0.0f) << "a leading MUL multiplies 0";

    XWaves mixed;
    mixed.AddWave(XWAVE_CONSTANT, 0, 6);
    mixed.AddWave(XWAVE_CONSTANT, 0, 2, XWAVE_SUB, 0);
    mixed.AddWave(XWAVE_CONSTANT, 0, 3, XWAVE_MUL, 0);
    mixed.AddWave(XWAVE_CONSTANT, 0, 4, XWAVE_DIV, 0);
    EXPECT_FLOAT_EQ(mixed.GetValue(0), 3);  // ((6 - 2) * 3) / 4
    // A wave switched off is skipped together with its operation: (6 * 3) / 4 = 4.5.
    mixed.SetStatus(1, false);
    EXPECT_FLOAT_EQ(mixed.GetValue(0), 4.5f);
    // An index out of range reads as switched off.
    EXPECT_FALSE(mixed.GetStatus(9));
}

TEST(XWaves, AZeroPeriodGivesZeroNotNaN) {
    for (XWAVE_TYPE type : {XWAVE_SINUS, XWAVE_SQUARE, XWAVE_TRIANGLE}) {
        XWaves w;
        // Dividing the time by a period of 0 would give NaN or infinity; the wave contributes 0
        // instead.
        w.AddWave(type, 0, 2);
        EXPECT_EQ(w.GetValue(0.3f), 0.0f) << type;
        EXPECT_EQ(w.GetValue(0), 0.0f) << type;
    }
}

TEST(XWaves, WavesAreEditedByIndex) {
    XWaves w;
    // AddWave returns the index of the new wave, which the editing calls take.
    EXPECT_EQ(w.AddWave(XWAVE_SINUS, 1, 1), 0u);
    EXPECT_EQ(w.AddWave(XWAVE_SQUARE, 2, 3, XWAVE_SUB, 0.5f), 1u);
    w.SetParams(0, 4, 5, 6);
    w.SetType(0, XWAVE_TRIANGLE);
    w.SetOperation(0, XWAVE_MUL);
    XWAVE_TYPE type;
    XWAVE_OPERATION op;
    float period, amplitude, delay;
    bool status;
    ASSERT_TRUE(w.GetParams(0, &type, &op, &period, &amplitude, &delay, &status));
    EXPECT_EQ(type, XWAVE_TRIANGLE);
    EXPECT_EQ(op, XWAVE_MUL);
    EXPECT_EQ(period, 4);
    EXPECT_EQ(amplitude, 5);
    EXPECT_EQ(delay, 6);
    // Two waves exist, so index 2 is the first invalid one; GetParams reports that through its
    // result.
    EXPECT_FALSE(w.GetParams(2, &type, &op, &period, &amplitude, &delay, &status));
    // Removal shifts the later waves down: the square, added at index 1, is at index 0 afterwards.
    // Index 7 is ignored.
    w.RemoveWave(0);
    w.RemoveWave(7);
    ASSERT_EQ(w.GetNumberOfWaves(), 1u);
    ASSERT_TRUE(w.GetParams(0, &type, &op, &period, &amplitude, &delay, &status));
    EXPECT_EQ(type, XWAVE_SQUARE);
}

TEST(XWaves, TextsMapBothWays) {
    EXPECT_EQ(XWaves::getType("XWAVE_TRIANGLE"), XWAVE_TRIANGLE);
    // The inner call turns text into a type and the outer one turns a type into text. Text in the
    // wrong case maps to a type that has no text of its own.
    EXPECT_EQ(XWaves::getType(XWaves::getType("xwave_sinus")), "");
    EXPECT_EQ(XWaves::getOperation("DIV"), XWAVE_DIV);
    EXPECT_EQ(XWaves::getOperation(XWaves::getOperation("add")), "");
    XWaves w;
    w.AddWave(XWaves::getType("NOPE"), 1, 1);
    EXPECT_EQ(w.GetValue(0.25f), 0.0f) << "an unknown type evaluates to 0";
    XWaves skipped;
    skipped.AddWave(XWAVE_CONSTANT, 0, 1);
    skipped.AddWave(XWAVE_CONSTANT, 0, 5, XWaves::getOperation("POW"), 0);
    // The wave is skipped, not treated as 0: the result stays 1, where adding it would have given
    // 6.
    EXPECT_EQ(skipped.GetValue(0), 1.0f) << "an unknown operation takes no part";
}

TEST(XCosinusInterp, EasesBetweenItsPoints) {
    XCosinusInterp c;
    c.AddPoint(1, 1);
    c.AddPoint(0, 0);
    expectCurve(c,
                {{0, 0},
                 {0.5f, 0.5f},
                 {1, 1},
                 {0.25f, static_cast<float>((1 - std::cos(M_PI / 4)) / 2)},
                 {1.01f, 0},
                 {-0.01f, 0}},
                "two points");
    XCosinusInterp hill;
    hill.AddPoint(1, 0);
    hill.AddPoint(0, 0);
    hill.AddPoint(0.5f, 1);
    // A second point at the same time is dropped, so the value at 0.5 stays 1 and three points
    // remain.
    hill.AddPoint(0.5f, 3);
    ASSERT_EQ(hill.getPoints().size(), 3u);
    EXPECT_EQ(hill.getPoints()[1].x, 0.5f);
    expectCurve(hill, {{0.5f, 1}, {1, 0}, {0.25f, 0.5f}}, "hill");
    XCosinusInterp single;
    single.AddPoint(0.5f, 2);
    // One point spans no segment, so the curve is 0 even at that point.
    expectCurve(single, {{0.5f, 0}, {0, 0}}, "one point");
}

TEST(XKeyCurve, GoesStraightOrHoldsBetweenItsKeysAndIsZeroOutsideThem) {
    XKeyCurve linear(XKeyCurve::Shape::Linear), step(XKeyCurve::Shape::Step);
    for (XKeyCurve* c : {&linear, &step}) {
        c->AddPoint(1, 5);
        c->AddPoint(0, 1);
        c->AddPoint(0.5f, 3);
    }
    // Between the keys (0.5, 3) and (1, 5), the time 0.9 is 0.8 of the way: 3 + 0.8 * 2 = 4.6. The
    // last key still counts, and just after it the curve is 0.
    expectCurve(linear, {{0, 1}, {0.25f, 2}, {0.5f, 3}, {0.9f, 4.6f}, {1, 5}, {1.01f, 0}, {-0.01f, 0}}, "linear");
    // A step holds the value of the key to its left until the next key is reached, so 0.99 still
    // gives 3.
    expectCurve(step, {{0, 1}, {0.49f, 1}, {0.5f, 3}, {0.99f, 3}, {1, 5}, {1.01f, 0}, {-0.01f, 0}}, "step");
    EXPECT_EQ(linear.getTypeString(), "XLinear");
    EXPECT_EQ(step.getTypeString(), "XStep");
    // create returns null for a name that is not one of the key curve shapes, even if it names
    // another kind of curve.
    EXPECT_EQ(XKeyCurve::create("XWave"), nullptr);
}

TEST(XCurveManager, FindsTheFirstOfANameAndDeletesAllOfIt) {
    // A local manager starts empty and leaves the shared one untouched.
    XCurveManagerClass curves;
    auto* first = new XWaves;
    first->setName("c");
    auto* second = new XCosinusInterp;
    second->setName("c");
    auto* other = new XWaves;
    other->setName("d");
    curves.addCurve(first);
    curves.addCurve(second);
    curves.addCurve(other);
    EXPECT_EQ(curves.getCurve("c"), first);
    EXPECT_EQ(curves.getCurve("C"), nullptr);
    EXPECT_EQ(curves.getCurve(2u), other);
    EXPECT_EQ(curves.getCurve(3u), nullptr);
    curves.deleteCurve("c");
    // One call removes both curves named c, unlike deleteEffect, which removes one match. The
    // curve d moves from index 2 to 0.
    EXPECT_EQ(curves.getNumOfCurves(), 1u);
    EXPECT_EQ(curves.getCurve(0u), other);
}

class CurvesSectionTest : public ScriptTest {};

TEST_F(CurvesSectionTest, ReadsWavesAndCosinesAndIgnoresTheRest) {
    loadScript(
        "<ZRK><Curves>"
        "<XWave><Name>w</Name><Wave><Type>XWAVE_CONSTANT</Type><Operation>ADD</Operation><Amplitude>2</Amplitude>"
        "</Wave><Other/><Wave><Type>XWAVE_INPUT</Type><Operation>SUB</Operation><Amplitude>1</Amplitude>"
        "<Delay>0.5</Delay></Wave></XWave>"
        "<Spline><Name>s</Name></Spline>"
        "<XCosinus><Name>c</Name><Points><P>0,0</P><P>1, 1</P></Points></XCosinus>"
        "<XCosinus><Name>empty</Name></XCosinus>"
        "<XLinear><Name>l</Name><Points><P>0,0</P><P>1, 1</P></Points></XLinear>"
        "</Curves></ZRK>");
    XCurveManagerClass& curves = XCurveManager::Instance();
    // The four are w, c, empty and l. The unknown Spline is skipped, and so is the Other element
    // inside the wave, while a cosine without points is still registered and evaluates to 0.
    ASSERT_EQ(curves.getNumOfCurves(), 4u);
    EXPECT_FLOAT_EQ(curves.getCurve("l")->GetValue(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(curves.getCurve("w")->GetValue(1.5f), 1);  // 2 - (1.5 - 0.5)
    EXPECT_FLOAT_EQ(curves.getCurve("c")->GetValue(0.5f), 0.5f);
    EXPECT_EQ(curves.getCurve("c")->getKind(), 1);
    EXPECT_EQ(curves.getCurve("empty")->GetValue(0.5f), 0);
}

TEST_F(CurvesSectionTest, WrittenCurvesReadBackTheSame) {
    loadScript(
        "<ZRK><Curves>"
        "<XWave><Name>w</Name><Wave><Type>XWAVE_SINUS</Type><Operation>MUL</Operation><Period>2.5</Period>"
        "<Amplitude>3</Amplitude><Delay>0.25</Delay></Wave></XWave>"
        "<XCosinus><Name>c</Name><Points><P>0,1</P><P>0.5,2</P><P>1,0</P></Points></XCosinus>"
        "<XStep><Name>s</Name><Points><P>0,1</P><P>1,0</P></Points></XStep>"
        "</Curves></ZRK>");
    std::ostringstream first;
    XCurveManager::Instance().saveXML(first);
    // Points are written as Point elements although the script used P. Equal texts after the
    // second load show that both spellings are read.
    EXPECT_EQ(first.str(),
              "<Curves>\n"
              "\t<XWave>\n\t\t<Name>w</Name>\n\t\t<Wave>\n\t\t\t<Type>XWAVE_SINUS</Type>\n"
              "\t\t\t<Operation>MUL</Operation>\n\t\t\t<Period>2.5</Period>\n\t\t\t<Amplitude>3</Amplitude>\n"
              "\t\t\t<Delay>0.25</Delay>\n\t\t</Wave>\n\t</XWave>\n"
              "\t<XCosinus>\n\t\t<Name>c</Name>\n\t\t<Points>\n\t\t\t<Point>0,1</Point>\n"
              "\t\t\t<Point>0.5,2</Point>\n\t\t\t<Point>1,0</Point>\n\t\t</Points>\n\t</XCosinus>\n"
              "\t<XStep>\n\t\t<Name>s</Name>\n\t\t<Points>\n\t\t\t<Point>0,1</Point>\n"
              "\t\t\t<Point>1,0</Point>\n\t\t</Points>\n\t</XStep>\n"
              "</Curves>\n");
    // The shared manager is emptied so that the second save holds just what came from the saved
    // text.
    XCurveManager::Instance().freeCurves();
    // The saved section has no outer element of its own, so it is wrapped in the script's root
    // before loading.
    loadScript("<ZRK>" + first.str() + "</ZRK>");
    std::ostringstream second;
    XCurveManager::Instance().saveXML(second);
    EXPECT_EQ(first.str(), second.str());
}

}  // namespace
