/*
 * Pins how the text of a script turns into vectors, floats and colour-like hex values, and how
 * text is escaped on its way out. Each parser is run over a table that mixes well-formed input
 * with short, overlong and unreadable input, since bad text yields a defined number and not an
 * error.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "script/XUtil.h"

namespace {

struct Vector3Case {
    const char* text;
    float x, y, z;
};

TEST(XUtil, ParseVector3FillsMissingPartsFromThoseThere) {
    // x takes the first part, y the second and z the last, so "1,2" gives 1, 2, 2 and "1,2,3,4"
    // gives 1, 2, 4. A part that is no number counts as 0.
    const Vector3Case cases[] = {
        {"1,2,3", 1, 2, 3},        {"1, 2, 3", 1, 2, 3},   {"5", 5, 5, 5},
        {"1,2", 1, 2, 2},          {"1,2,3,4", 1, 2, 4},   {"", 0, 0, 0},
        {",,", 0, 0, 0},           {"1.5e1,-2,abc", 15, -2, 0},
        {"1.25, -2.5, 3 ", 1.25f, -2.5f, 3},  // the form the writers use
    };
    for (const Vector3Case& c : cases) {
        // Starting from 9, which no case expects, shows up a component the parser failed to write.
        ixVector3 v{9, 9, 9};
        XUtil::parseVector3(c.text, &v);
        EXPECT_FLOAT_EQ(v.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(v.y, c.y) << c.text;
        EXPECT_FLOAT_EQ(v.z, c.z) << c.text;
        Vector3 e{9, 9, 9};
        XUtil::parseVector3(c.text, &e);
        EXPECT_FLOAT_EQ(e.y, c.y) << c.text;
    }
}

TEST(XUtil, ParseVector2TakesTheFirstAndLastParts) {
    const struct {
        const char* text;
        float x, y;
    } cases[] = {{"1,2", 1, 2}, {"3", 3, 3}, {"1,2,3", 1, 3}, {"", 0, 0}, {"4, 5 ", 4, 5}};
    for (const auto& c : cases) {
        float x = 9, y = 9;
        XUtil::parseVector2(c.text, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << c.text;
        EXPECT_FLOAT_EQ(y, c.y) << c.text;
    }
}

TEST(XUtil, ParseFloatReadsTheLeadingNumber) {
    const struct {
        const char* text;
        float value;
    } cases[] = {{"  2.5xyz", 2.5f}, {"abc", 0}, {"", 0}, {"-1e2", -100}, {"7,5", 7}};
    for (const auto& c : cases) {
        float v = 9;
        XUtil::parseFloat(c.text, &v);
        EXPECT_FLOAT_EQ(v, c.value) << c.text;
    }
}

TEST(XUtil, HexStringToDwordNeedsEveryDigit) {
    const struct {
        const char* text;
        int digits;
        uint32_t value;
    } cases[] = {
        {"1f1F1f", 6, 0x1F1F1F}, {"FF", 6, 0},        {"#1F1F1F", 6, 0},   {"1F1F1F00", 6, 0x1F1F1F},
        {"123456", 0, 0},        {"ABC", -1, 0},      {"FFFFFFFFF", 9, 0xFFFFFFFF}, {"0000ff", 6, 0xFF},
        {"12g456", 6, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(XUtil::hexStringToDword(c.text, c.digits), c.value) << c.text;
}

TEST(XUtil, XmlTextEscapesMarkup) {
    std::ostringstream os;
    os << XmlText("a<b & c>d");
    EXPECT_EQ(os.str(), "a&lt;b &amp; c&gt;d");
}

}  // namespace
