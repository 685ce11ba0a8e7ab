// State shared by the modules of one engine root: the window, the GL context
// and the frame. Until a window is open everything but pixels works.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace quenda {

class GlFrame;

class Device {
public:
    Device();
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool hasGl() const { return context_ != nullptr; }
    bool hasWindow() const { return window_ != nullptr; }
    bool closed() const { return closed_; }

    // Opens the window and the GL 3.3 core context; false with `error` set.
    bool open(int width, int height, const char* title, const void* foreignWindow, bool fullScreen,
              int showCommand, int vsync, std::string& error);
    uintptr_t nativeWindowId() const;

    // Frame size in pixels (the configured screen, not the window).
    int width() const { return width_; }
    int height() const { return height_; }

    void setClearColor(uint32_t rgb) { clearColor_ = rgb; }
    uint32_t clearColor() const { return clearColor_; }

    void setAntialias(bool on);
    bool antialias() const { return antialias_; }
    void setBilinear(bool on) { bilinear_ = on; }
    bool bilinear() const { return bilinear_; }
    void setLighting(int on) { lighting_ = on; }
    int lighting() const { return lighting_; }

    // Present the frame and start the next one, cleared.
    void present();
    uint32_t framesPresented() const { return framesPresented_; }
    GlFrame* frame() const { return frame_.get(); }

    // Pumps events; false once the window was closed.
    bool pump();

private:
    void rebuildFrame();
    void close();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsWindow_ = true;
    bool closed_ = false;
    bool videoStarted_ = false;
    int width_ = 0;
    int height_ = 0;
    uint32_t clearColor_ = 0;
    bool antialias_ = false;
    bool bilinear_ = true;
    int lighting_ = 0;
    uint32_t framesPresented_ = 0;
    std::unique_ptr<GlFrame> frame_;
};

}  // namespace quenda
