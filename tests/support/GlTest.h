#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Files.h"
#include "Registries.h"
#include "quenda/Quenda.h"

struct Rgb {
    int r, g, b;
};

// A presented frame, read back.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    Rgb at(int x, int y) const;
    int brightness(int x, int y) const;
};

// True when every channel is within `tolerance`.
bool near(const Rgb& a, const Rgb& b, int tolerance);
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// Writes a PNG of w by h pixels whose colour comes from `pixel`.
void writePng(const std::string& path, int w, int h, const std::function<Rgb(int, int)>& pixel);

class VestaraTree;

// Loads the script at `path` into `tree` section by section, as a show
// loads it, but for its layers: the effects are drawn by the test.
void loadSections(VestaraTree& tree, const std::string& path);

// A test with a real window and GL context through SDL's offscreen driver.
class GlTest : public EngineTest {
protected:
    // Opens a window of w by h, without antialiasing, objects lit.
    void open(int w, int h, uint32_t clearColor = 0x000000);
    // Presents what was drawn and reads it back.
    Frame present();
    // What the window's own frame buffer holds now, not yet presented, as
    // a frame reads back (top row first).
    Frame windowPicture();
    // A camera at (0, 0, -100) looking at the origin, 60 degrees wide.
    void frontCamera();

    TempDir dir;
    CQuenda quenda;
};
