// The browser's window: the page's canvas with a WebGL 2 context (OpenGL
// ES 3.0). Its events arrive between frames and wait in a queue for the
// next pump, as a window system's do.
#pragma once

#include <emscripten/html5.h>

#include <string>
#include <vector>

#include "window/GlWindow.h"

namespace quenda {

class GlWindowWeb : public GlWindow {
public:
    // The canvas the page gives the player, and the element that goes full screen with it.
    static constexpr const char* kCanvas = "#canvas";
    static constexpr const char* kStage = "#stage";

    GlWindowWeb() = default;
    ~GlWindowWeb() override;
    GlWindowWeb(const GlWindowWeb&) = delete;
    GlWindowWeb& operator=(const GlWindowWeb&) = delete;

    // For the test seams.
    void push(const InputEvent& event) { queue_.push_back(event); }
    void pushClose() { closeAsked_ = true; }

    bool open(const Settings& settings, std::string& error) override;
    void makeCurrent() override;
    void drawableSize(int& width, int& height) const override;
    void swap() override {}  // the browser shows what was drawn when the frame's callback returns
    uintptr_t nativeId() const override { return static_cast<uintptr_t>(context_); }
    bool seen() const override { return true; }
    bool takesDirectFrames() const override { return false; }
    void setTitle(const char* title) override;
    std::string title() const override { return title_; }
    void setFullScreen(bool on, int width, int height) override;
    bool fullScreen() const override;
    void setSize(int, int) override {}  // the page lays the canvas out
    void pump(const InputListener& listener, bool* pressed, int count, bool& closed) override;
    void waitForInput(int) override {}  // a page never blocks: the next frame comes anyway
    bool keyDown(int scancode) const override;

private:
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL onWheel(int type, const EmscriptenWheelEvent* event, void* self);
    // Keeps the canvas's pixels at its size on the page.
    void followPageSize();
    void listen(bool on);

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::string title_;
    std::vector<InputEvent> queue_;  // reserved once; events between two frames are few
    bool closeAsked_ = false;
    static constexpr int kKeys = 512;
    bool down_[kKeys] = {};
    int width_ = 0;  // the canvas's pixels
    int height_ = 0;
    double lastPress_ = 0;  // when the last button went down, for double clicks
    float lastX_ = 0, lastY_ = 0;
};

}  // namespace quenda
