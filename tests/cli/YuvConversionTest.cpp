// The capture's own colour conversion against BT.709's formulas in floating
// point: studio range, chroma the mean of each 2x2 block.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "YuvConversion.h"

namespace {

// Runs rgbaToYuv420 on small pictures and compares the planes with a reference that exact()
// computes in doubles. Converted owns the three planes and converts in its constructor, so a
// finished object holds the result beside the strides needed to index it. The first test uses flat
// 2x2 pictures, where averaging chroma changes nothing and only the colour formula counts. The
// second uses a 6x4 picture of varied bytes to check averaging, row placement and padding.
constexpr double kKr = 0.2126, kKb = 0.0722, kKg = 1 - kKr - kKb;

struct Yuv {
    double y, u, v;
};

Yuv exact(double r, double g, double b) {
    const double y = kKr * r + kKg * g + kKb * b;
    // Luma runs from 16 to 235, chroma from 16 to 240 around 128. The difference b - y is largest
    // for pure blue, (1 - kKb) * 255, which the divisors bring to one half: u is 128 + 112 = 240.
    return {16 + 219 * y / 255, 128 + 224 * (b - y) / (2 * (1 - kKb)) / 255,
            128 + 224 * (r - y) / (2 * (1 - kKr)) / 255};
}

// A picture of `width` x `height` converted into planes wider than it, as
// FFmpeg pads them; the padding must stay untouched.
struct Converted {
    std::vector<uint8_t> y, u, v;
    int strides[3];
    // Expects an even width and height, since chroma halves both. For 6x4 the strides are 22, 11
    // and 11, with 88 bytes of luma and 22 in each chroma plane. v takes its size from u, so u
    // must stay declared before it.
    Converted(const std::vector<uint8_t>& rgba, int width, int height)
        : y(static_cast<size_t>(width + 16) * height, 7),
          u(static_cast<size_t>(width / 2 + 8) * height / 2, 7),
          v(u.size(), 7),
          strides{width + 16, width / 2 + 8, width / 2 + 8} {
        uint8_t* planes[3] = {y.data(), u.data(), v.data()};
        rgbaToYuv420(rgba.data(), width, height, planes, strides);
    }
};

TEST(YuvConversionTest, EachColourIsWithinOneLevelOfTheFormula) {
    struct Case {
        uint8_t r, g, b;
    };
    const Case cases[] = {{0, 0, 0},     {255, 255, 255}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {0, 0, 255},
                          {255, 255, 0}, {0, 255, 255},   {255, 0, 255},   {1, 2, 3},   {200, 30, 90}, {17, 240, 129}};
    for (const Case& c : cases) {
        // A flat 2x2 picture of the colour, its alpha anything.
        std::vector<uint8_t> rgba(16);
        for (size_t i = 0; i < 4; ++i) {
            rgba[4 * i] = c.r;
            rgba[4 * i + 1] = c.g;
            rgba[4 * i + 2] = c.b;
            rgba[4 * i + 3] = static_cast<uint8_t>(60 * i);
        }
        const Converted out(rgba, 2, 2);
        const Yuv want = exact(c.r, c.g, c.b);
        const std::string colour = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
        for (int i : {0, 1}) {
            for (int j : {0, 1}) EXPECT_NEAR(out.y[i * out.strides[0] + j], want.y, 1) << colour;
        }
        EXPECT_NEAR(out.u[0], want.u, 1) << colour;
        EXPECT_NEAR(out.v[0], want.v, 1) << colour;
    }
    // Black, white and greys are exact: no tint, the full studio range.
    for (int level : {0, 64, 128, 255}) {
        const std::vector<uint8_t> grey(16, static_cast<uint8_t>(level));
        const Converted out(grey, 2, 2);
        EXPECT_EQ(out.y[0], std::lround(exact(level, level, level).y)) << level;
        EXPECT_EQ(out.u[0], 128) << level;
        EXPECT_EQ(out.v[0], 128) << level;
    }
}

TEST(YuvConversionTest, ChromaIsTheMeanOfItsBlockAndRowsKeepTheirPlace) {
    const int width = 6, height = 4;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    // As 97 is odd, the 96 bytes all differ (13, 110, 207 and so on), so no two rows or blocks are
    // alike.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 97 + 13) % 256);
    const Converted out(rgba, width, height);
    const auto pixel = [&](int x, int y, int c) { return static_cast<double>(rgba[(y * width + x) * 4 + c]); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            EXPECT_NEAR(out.y[y * out.strides[0] + x], exact(pixel(x, y, 0), pixel(x, y, 1), pixel(x, y, 2)).y, 1)
                << x << "," << y;
        }
        // A correct luma is at least 16, so one written here could not pass for the fill value 7.
        for (int x = width; x < out.strides[0]; ++x) EXPECT_EQ(out.y[y * out.strides[0] + x], 7) << "padding";
    }
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            double mean[3] = {};
            for (int c = 0; c < 3; ++c) {
                mean[c] = (pixel(2 * x, 2 * y, c) + pixel(2 * x + 1, 2 * y, c) + pixel(2 * x, 2 * y + 1, c) +
                           pixel(2 * x + 1, 2 * y + 1, c)) /
                          4;
            }
            // The formula is linear but for its offset, so the chroma of the mean colour equals
            // the mean of the four chromas.
            const Yuv want = exact(mean[0], mean[1], mean[2]);
            EXPECT_NEAR(out.u[y * out.strides[1] + x], want.u, 1) << x << "," << y;
            EXPECT_NEAR(out.v[y * out.strides[2] + x], want.v, 1) << x << "," << y;
        }
        EXPECT_EQ(out.u[y * out.strides[1] + width / 2], 7) << "padding";
    }
}

}  // namespace
