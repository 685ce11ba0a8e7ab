// The desktop's window: SDL with an OpenGL 3.3 core context.
#pragma once

#include "window/GlWindow.h"

// Puts the GlWindow interface on an SDL window and its OpenGL context. Both start out null and are
// held as bare pointers, so copying is deleted: two copies would point at the same window. Whether
// the window is seen and whether it takes direct frames is answered from stored flags, without
// asking SDL.
struct SDL_Window;

namespace quenda {

class GlWindowSdl : public GlWindow {
public:
    GlWindowSdl() = default;
    ~GlWindowSdl() override;
    GlWindowSdl(const GlWindowSdl&) = delete;
    GlWindowSdl& operator=(const GlWindowSdl&) = delete;

    bool open(const Settings& settings, std::string& error) override;
    void makeCurrent() override;
    void drawableSize(int& width, int& height) const override;
    void swap() override;
    uintptr_t nativeId() const override;
    bool seen() const override { return seen_; }
    bool takesDirectFrames() const override { return direct_; }
    void setTitle(const char* title) override;
    std::string title() const override;
    void setFullScreen(bool on, int width, int height) override;
    bool fullScreen() const override;
    void setSize(int width, int height) override;
    void pump(const InputListener& listener, bool* pressed, int count, bool& closed) override;
    void waitForInput(int milliseconds) override;
    bool keyDown(int scancode) const override;

private:
    void release();

    SDL_Window* window_ = nullptr;
    // SDL2's SDL_GLContext is itself a void*, so the header gets by without including SDL.
    void* context_ = nullptr;
    bool owns_ = true;
    bool videoStarted_ = false;
    bool seen_ = true;
    bool direct_ = false;
};

}  // namespace quenda
