/*
 * Finds things in a screenshot by looking at its pixels: frames and colour areas by comparing
 * neighbours and channels, and texts by comparing them with a picture of the same text. For a
 * text, `renderText` first draws it with FLTK and crops it to its ink, then `findText` looks for
 * that picture in the screenshot. Both must be given the same paper colour, since it decides what
 * counts as ink.
 */
#include "ScreenReading.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

const int kTextTolerance = 24;

bool inkAt(const RgbImage& image, int x, int y, Rgb paper) {
    return !near(pixel(image, x, y), paper, kTextTolerance);
}

}  // namespace

Rgb pixel(const RgbImage& image, int x, int y) {
    // A place outside the image reads as black, so callers may look past the edges. It then counts
    // as dark, and as ink on light paper.
    if (!image.contains(x, y)) return Rgb{};
    const uint8_t* p = image.at(x, y);
    return Rgb{p[0], p[1], p[2]};
}

bool near(Rgb a, Rgb b, int tolerance) {
    // The channels are widened to int before the subtraction, so 10 - 250 gives -240 and does not
    // wrap around.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool dark(Rgb c) { return c.r < 80 && c.g < 80 && c.b < 80; }

Rect findFrame(const RgbImage& image, const Rect& expected, int slack) {
    const int midX = expected.x + expected.width / 2;
    const int midY = expected.y + expected.height / 2;
    // An edge is a dark pixel whose neighbour outside the box is not dark;
    // (dx, dy) points outwards.
    auto edge = [&](int x, int y, int dx, int dy) {
        // Goes from outside to inside, so the outermost edge wins over dark things within the box.
        // For a left edge expected at 100 with a slack of 3, it tries x = 97 up to 103.
        for (int d = -slack; d <= slack; ++d) {
            const int px = x - dx * d, py = y - dy * d;
            if (dark(pixel(image, px, py)) && !dark(pixel(image, px + dx, py + dy))) return dx ? px : py;
        }
        return -1;
    };
    const int left = edge(expected.x, midY, -1, 0);
    const int top = edge(midX, expected.y, 0, -1);
    const int right = edge(expected.x + expected.width - 1, midY, 1, 0);
    const int bottom = edge(midX, expected.y + expected.height - 1, 0, 1);
    Rect found{left, top, -1, -1};
    // Both edges are inclusive, hence the + 1: 100 and 149 make a width of 50.
    if (left >= 0 && right >= 0) found.width = right - left + 1;
    if (top >= 0 && bottom >= 0) found.height = bottom - top + 1;
    return found;
}

Rect boundsOfColour(const RgbImage& image, Rgb colour, int tolerance) {
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!near(pixel(image, x, y), colour, tolerance)) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return Rect{};
    return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

int darkPixelsIn(const RgbImage& image, const Rect& area) {
    int count = 0;
    // Leaves out the outermost pixel on each side, where the frame itself is. An area 2 pixels
    // wide or high therefore counts 0.
    for (int y = area.y + 1; y < area.y + area.height - 1; ++y) {
        for (int x = area.x + 1; x < area.x + area.width - 1; ++x) count += dark(pixel(image, x, y)) ? 1 : 0;
    }
    return count;
}

RgbImage renderText(const std::string& text, int size, Rgb paper) {
    fl_open_display();
    fl_font(FL_HELVETICA, size);
    const int width = static_cast<int>(fl_width(text.c_str())) + 8;
    const int height = fl_height() + 8;
    Fl_Offscreen offscreen = fl_create_offscreen(width, height);
    fl_begin_offscreen(offscreen);
    fl_color(paper.r, paper.g, paper.b);
    fl_rectf(0, 0, width, height);
    fl_font(FL_HELVETICA, size);
    fl_color(FL_BLACK);
    fl_draw(text.c_str(), 4, 4 + fl_height() - fl_descent());
    // Given no buffer, FLTK allocates one with new[], which the unique_ptr releases. The pixels
    // must be read while the offscreen is still the drawing target.
    std::unique_ptr<uchar[]> data(fl_read_image(nullptr, 0, 0, width, height));
    fl_end_offscreen();
    fl_delete_offscreen(offscreen);

    RgbImage full;
    full.width = width;
    full.height = height;
    full.rgb.assign(data.get(), data.get() + static_cast<size_t>(width) * height * 3);
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!inkAt(full, x, y, paper)) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    RgbImage ink;
    // A text without ink, such as a blank, gives an empty image, which `findText` never finds.
    if (x1 < 0) return ink;
    ink.width = x1 - x0 + 1;
    ink.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y) {
        ink.rgb.insert(ink.rgb.end(), full.at(x0, y), full.at(x0, y) + ink.width * 3);
    }
    return ink;
}

bool findText(const RgbImage& image, const RgbImage& needle, const Rect& area, Rgb paper, int& foundX, int& foundY) {
    if (needle.width == 0) return false;
    auto matchesAt = [&](int ox, int oy) {
        for (int y = 0; y < needle.height; ++y) {
            for (int x = 0; x < needle.width; ++x) {
                if (!near(pixel(image, ox + x, oy + y), pixel(needle, x, y), kTextTolerance)) return false;
            }
        }
        for (int y = 0; y < needle.height; ++y) {
            for (int d = 1; d <= 2; ++d) {
                // For a needle 10 wide at x = 50 these are the columns 48, 49, 60 and 61.
                if (inkAt(image, ox - d, oy + y, paper) || inkAt(image, ox + needle.width - 1 + d, oy + y, paper)) {
                    return false;
                }
            }
        }
        return true;
    };
    for (int oy = area.y; oy < area.y + area.height; ++oy) {
        for (int ox = area.x; ox < area.x + area.width; ++ox) {
            // Only the top left corner is bound to `area`; the rest may reach beyond it but must
            // lie within the image.
            if (!image.contains(ox, oy) || !image.contains(ox + needle.width - 1, oy + needle.height - 1)) continue;
            if (matchesAt(ox, oy)) {
                // Rows are searched from the top and each from the left, so the first match in
                // reading order is told. Without a match both outputs keep their values.
                foundX = ox;
                foundY = oy;
                return true;
            }
        }
    }
    return false;
}
