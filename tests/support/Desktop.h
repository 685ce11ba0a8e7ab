#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A picture of a window, RGB, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

struct WindowGeometry {
    int x = 0;  // on the screen
    int y = 0;
    int width = 0;
    int height = 0;
};

// The X display as a user sees it, through xdotool, xwininfo, xprop and
// ImageMagick's import. Every call is bounded in time; none waits for ever.
namespace desktop {

using WindowId = unsigned long;

// DISPLAY is set and the server answers.
bool reachable();
// Polls `condition` every 50 ms until it holds or `seconds` have passed.
bool waitUntil(const std::function<bool()>& condition, double seconds);

// The top-level windows on screen with this name (xdotool's search cannot
// read the UTF-8 names that SDL gives its windows).
std::vector<WindowId> findWindows(const std::string& name);
WindowGeometry geometry(WindowId id);
// xprop's text for one property of the window ("" when it has none).
std::string property(WindowId id, const std::string& name);

RgbImage screenshot(WindowId id);
RgbImage screenshotOfScreen();
// Polls until two screenshots in a row agree: the window has drawn itself.
RgbImage settledScreenshot(WindowId id);

// Mouse and keyboard, as a user would use them. Coordinates are relative to
// the window's top left corner.
void click(WindowId id, int x, int y);
void clickAt(int screenX, int screenY);
void moveMouse(int screenX, int screenY);
void focus(WindowId id);
void key(const std::string& keys);
void keyDown(const std::string& key);
void keyUp(const std::string& key);

}  // namespace desktop
