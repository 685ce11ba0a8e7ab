// State shared by the modules of one engine root: the window, the GL context
// and the frame. Until a window is open everything but pixels works.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gl/Gl.h"
#include "quenda/Input.h"
#include "quenda/Points.h"
#include "gl/Renderer.h"
#include "scene/Camera.h"
#include "scene/HandlePool.h"
#include "scene/TextureStore.h"
#include "window/GlWindow.h"

namespace quenda {

class GlFrame;

// A texture that drawing can be directed into.
struct RenderTarget {
    int width = 0;
    int height = 0;
    uint32_t texture = 0;  // its handle in the texture store
    GLuint framebuffer = 0;
    GLuint depth = 0;
    ~RenderTarget();
};

class Device {
public:
    Device();
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool hasGl() const { return hasGl_; }
    // GL is there and drawing is not skipped.
    bool drawing() const { return hasGl() && !skipping_; }
    // Makes this device's GL context the current one (engines may share a thread).
    void makeCurrent() const;
    bool hasWindow() const { return hasGl_; }
    bool closed() const { return closed_; }
    // The window stays after all: its host asked the user, who said so.
    void keepOpen() { closed_ = false; }

    // Opens the window and the GL 3.3 core context; false with `error` set.
    bool open(int width, int height, const char* title, const void* foreignWindow, bool fullScreen,
              int showCommand, int vsync, std::string& error);
    uintptr_t nativeWindowId() const;

    // Frame size in pixels (the configured screen, not the window).
    int width() const { return width_; }
    int height() const { return height_; }

    // Also clears the frame being drawn.
    void setClearColor(uint32_t rgb);
    uint32_t clearColor() const { return clearColor_; }

    void setAntialias(bool on);
    bool antialias() const { return antialias_; }
    void setBilinear(bool on) { bilinear_ = on; }
    bool bilinear() const { return bilinear_; }
    void setLighting(int on) { lighting_ = on; }
    int lighting() const { return lighting_; }

    // Present the frame and start the next one, cleared.
    void present();
    // Start the next frame, cleared, without presenting this one.
    void discardFrame();
    // While on, nothing is drawn (see CXVgs::SkipDrawing).
    void skipDrawing(bool on) { skipping_ = on; }
    void resetDrawingState();
    uint32_t framesPresented() const { return framesPresented_; }
    // Counts the frames begun (presented or discarded), and the times the
    // drawing state was reset: what a frame carries to the next starts again.
    uint32_t frameSerial() const { return frameSerial_; }
    uint32_t resets() const { return resets_; }
    GlFrame* frame() const { return frame_.get(); }
    // The last presented frame at the frame's size, RGBA, top row first;
    // false before the first present.
    bool readFrame(std::vector<uint8_t>& rgba);

    // Drawing state shared by the modules.
    TextureStore& textures() { return textures_; }
    HandlePool<RenderTarget>& renderTargets() { return renderTargets_; }
    Camera& camera() { return camera_; }
    void setAlphaType(uint32_t type) { alphaType_ = type; }
    uint32_t alphaType() const { return alphaType_; }
    void setGlobalAlpha(uint8_t alpha) { globalAlpha_ = alpha; }
    uint8_t globalAlpha() const { return globalAlpha_; }
    void setFlatShading(bool on) { flatShading_ = on; }
    bool flatShading() const { return flatShading_; }

    // Points wait here until a draw of another kind, another texture or
    // blend, a change of target, or the end of the frame.
    void addPoint(const POINTSTRUCT& point);
    void setPointSize(float units) { pointSize_ = units; }

    // Where drawing goes: a render target, or 0 for the frame.
    void setTarget(uint32_t renderTarget);
    uint32_t target() const { return target_; }
    // The GL renderer with the current target bound; null without GL.
    // `covers`: the draw paints every pixel of the target opaquely and
    // reads no depth, so a frame it starts needs no clearing yet.
    Renderer* beginDraw(bool covers = false);
    // The frame buffer of the current target and its size in pixels.
    GLuint targetFramebuffer() const;
    void targetSize(int& width, int& height) const;
    // The state of a 3D draw into the current target.
    DrawState sceneState() const;
    // The state of a screen-space draw: the configured screen over the target.
    DrawState screenState() const;

    // Pumps events, each handed to the listener when there is one; false
    // once the window was closed.
    bool pump();
    void setInputListener(InputListener listener) { listener_ = std::move(listener); }
    // Waits until an event is waiting for the next pump, or `milliseconds`
    // passed.
    void waitForInput(int milliseconds);
    // A window of its own to that size, which the user may resize too;
    // before the window opens, the size it opens at (the frame is scaled in).
    void setWindowSize(int width, int height);
    // True where what is drawn into the window's own framebuffer reaches the
    // screen as drawn.
    bool takesDirectDrawing() const { return hasGl_ && window_->takesDirectFrames(); }
    void windowSize(int& width, int& height) const;
    // While on, a present finishes the frame into a texture (see
    // finishedTexture) and leaves the window to the host, which shows it
    // with swapWindow.
    void setPresentToTexture(bool on);
    // While on, frames nobody reads back may be drawn straight into the
    // window (see CXVgs::DrawIntoWindow).
    void setDrawIntoWindow(bool on);
    // Something copies the frame while it is drawn (a shader's frame
    // channel): it is then drawn into the frame target, alpha and all.
    void setFrameCopied(bool on);
    GLuint finishedTexture() const { return finished_; }
    void swapWindow();
    // The key (a USB scancode) went down during the last pump.
    bool pressed(int scancode) const { return scancode >= 0 && scancode < kScancodes && pressed_[scancode]; }
    // The key is held down now.
    bool keyDown(int scancode) const { return window_ && window_->keyDown(scancode); }

    void setTitle(const char* title);
    std::string title() const;
    // Full screen as the desktop's resolution, the frame scaled in; or back
    // to a window of the frame's size.
    void setFullScreen(bool on);
    bool fullScreen() const;

private:
    void rebuildFrame();
    // Tells the frame whether it may go straight to the window.
    void updateDirect();
    void close();
    bool bindTarget(bool covers = false);
    void flushPoints();

    std::unique_ptr<GlWindow> window_;  // made at the first open, kept when that fails
    bool hasGl_ = false;
    bool closed_ = false;
    static constexpr int kScancodes = 512;
    bool pressed_[kScancodes] = {};
    bool skipping_ = false;
    bool presentToTexture_ = false;
    bool drawIntoWindow_ = false;
    bool frameCopied_ = false;
    GLuint finished_ = 0;
    InputListener listener_;
    int width_ = 0;
    int height_ = 0;
    int openWidth_ = 0;  // the size asked for the window before it opened
    int openHeight_ = 0;
    uint32_t clearColor_ = 0;
    bool antialias_ = false;
    bool bilinear_ = true;
    int lighting_ = 0;
    uint32_t framesPresented_ = 0;
    uint32_t frameSerial_ = 0;
    uint32_t resets_ = 0;
    std::unique_ptr<GlFrame> frame_;

    TextureStore textures_;
    HandlePool<RenderTarget> renderTargets_;
    Camera camera_;
    uint32_t alphaType_ = 1;
    uint8_t globalAlpha_ = 255;
    bool flatShading_ = false;
    uint32_t target_ = 0;
    std::unique_ptr<Renderer> renderer_;
    std::vector<ColoredVertex> points_;  // four per point, reused frame to frame
    uint32_t pointTexture_ = 0;
    uint32_t pointBlend_ = 1;
    float pointSize_ = 10.0f;
};

}  // namespace quenda
