#pragma once

#include <cstdint>
#include <string>

#include "Desktop.h"

// Reading a dialog off a screenshot: framed boxes, areas of one colour, and
// texts as FLTK draws them.

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

Rgb pixel(const RgbImage& image, int x, int y);
bool near(Rgb a, Rgb b, int tolerance);
bool dark(Rgb c);

// The one-pixel dark frame around `expected`, searched up to `slack` pixels
// from each expected edge; edges that are not found stay -1.
Rect findFrame(const RgbImage& image, const Rect& expected, int slack);

// The smallest rectangle holding every pixel near `colour`; all 0 if none.
Rect boundsOfColour(const RgbImage& image, Rgb colour, int tolerance);

// Dark pixels strictly inside `area`.
int darkPixelsIn(const RgbImage& image, const Rect& area);

// `text` drawn by FLTK's font machinery on `paper` in black, at the given
// size, cropped to its ink. Needs the X display.
RgbImage renderText(const std::string& text, int size, Rgb paper);

// Where `needle` appears in `image` with its top left corner inside `area`
// (exactly, give or take `tolerance` per channel) with nothing but paper in
// the two columns on either side, so that a longer text does not match.
// False if nowhere.
bool findText(const RgbImage& image, const RgbImage& needle, const Rect& area, Rgb paper, int& foundX, int& foundY);
