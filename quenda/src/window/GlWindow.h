// The window the frames go to and its GL context, with the user's input.
// One backend a platform, chosen at build time: SDL on the desktop (an
// OpenGL 3.3 core context), the page's canvas in the browser (WebGL 2, that
// is OpenGL ES 3.0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quenda/Input.h"

namespace quenda {

class GlWindow {
public:
    struct Settings {
        int width = 0;
        int height = 0;
        const char* title = nullptr;
        const void* foreignWindow = nullptr;  // a host's window to draw into, or null for our own
        bool fullScreen = false;
        int showCommand = 1;  // the Windows values: 1 normal, 2/6/7 minimised, 3 maximised, 0 hidden
        bool vsync = true;
        // A window of its own at this size, which the user may resize, the
        // frame scaled in; 0: the frame's size.
        int windowWidth = 0;
        int windowHeight = 0;
    };

    // The backend of this build, not open yet.
    static std::unique_ptr<GlWindow> create();
    // Some GL context of the process is current on this thread.
    static bool contextCurrent();
    virtual ~GlWindow() = default;

    // Opens the window and makes its context current; false with `error` set.
    virtual bool open(const Settings& settings, std::string& error) = 0;
    virtual void makeCurrent() = 0;
    // The drawable's size in pixels.
    virtual void drawableSize(int& width, int& height) const = 0;
    virtual void swap() = 0;
    // The window system's id of the window (an X11 window where there is one).
    virtual uintptr_t nativeId() const = 0;

    // False for a driver that shows nothing (SDL's offscreen), whose frames
    // only a read-back sees.
    virtual bool seen() const = 0;
    // Frames drawn straight into its default frame buffer reach the screen.
    virtual bool takesDirectFrames() const = 0;

    virtual void setTitle(const char* title) = 0;
    virtual std::string title() const = 0;
    // Full screen at the display's resolution, or back to a window of
    // `width` by `height`.
    virtual void setFullScreen(bool on, int width, int height) = 0;
    virtual bool fullScreen() const = 0;
    // A window of that size, which the user may resize too.
    virtual void setSize(int width, int height) = 0;

    // Hands each waiting event to `listener` (when set), marks keys that went
    // down in `pressed` (by scancode, `count` of them) and sets `closed` when
    // the user closed the window.
    virtual void pump(const InputListener& listener, bool* pressed, int count, bool& closed) = 0;
    // Waits until an event waits, or `milliseconds` passed.
    virtual void waitForInput(int milliseconds) = 0;
    // The key (a USB scancode) is held down now.
    virtual bool keyDown(int scancode) const = 0;
};

}  // namespace quenda
