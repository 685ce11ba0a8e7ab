#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quenda/Input.h"
#include "quenda/Platform.h"

namespace quenda {
class Device;
class GlReadback;
}  // namespace quenda

// The display: the window, its OpenGL context and the frame.
class CXVgs {
public:
    explicit CXVgs(quenda::Device& device);
    ~CXVgs();
    CXVgs(const CXVgs&) = delete;
    CXVgs& operator=(const CXVgs&) = delete;

    void Init(HINSTANCE instance, int showCommand);

    // Opens a window of its own and stores its native id in *window. The
    // frame is width by height pixels; windowed 0 asks for full screen.
    // bpp and refresh 0 mean the desktop's; backBuffers 2 is double
    // buffering; vsync 1 waits for the vertical retrace where available.
    int SelectGraphMode(int width, int height, int bpp, int refresh, char* title, HWND* window,
                        int windowed, int stencil, int backBuffers, int accum, int vsync);
    // Renders into the given native window.
    int SelectGraphMode(int width, int height, int bpp, int refresh, char* title, HWND window,
                        int windowed, int stencil, int backBuffers, int accum, int vsync);

    // Colour that starts every frame, 0xRRGGBB.
    void SetClearColor(uint32_t rgb);
    uint32_t GetClearColor() const;

    uint32_t CreateLayer3D();
    void SetLayerProperty(uint32_t layer, int visible, int order, int flags);
    bool IsLayerVisible(uint32_t layer) const;

    // Finishes the frame, presents it and starts the next one, cleared.
    void RenderScene(const void* srcRect, const void* dstRect, uint32_t flags);
    // Ends the frame being drawn without presenting it: the next one starts
    // cleared, as after RenderScene, and nobody sees this one.
    void DiscardScene();
    // While on, every operation changes what it changes (transforms, flags,
    // vertices, the camera) but nothing is drawn: frames can be run through
    // for their effect on what the next frame starts from.
    void SkipDrawing(bool on);
    // The drawing settings a frame may leave to the next (the camera and its
    // projection, the global alpha, the blending, flat shading, the target)
    // back to what they are when the engine starts.
    void ResetDrawingState();

    // For a host that only shows frames: while on, a frame that needs
    // nothing of the pass from the frame to the window (no antialiasing, no
    // reading back, no shader reading the frame, a window of the frame's
    // size) is drawn straight into the window, which saves that pass; a
    // frame faded as it ends is copied back for it. Such a frame cannot be
    // read back. Off at first.
    void DrawIntoWindow(bool on);

    // The last presented frame, RGBA, top row first, at the frame's size.
    // False before the first frame of a window, and for a frame drawn
    // straight into the window.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Reading frames back while the next ones are drawn, for capturing:
    // QueueFrameRead starts reading the last presented frame, up to three
    // ahead (false when the queue is full, or before the first frame);
    // TakeFrameRead waits for the oldest queued read and copies it, as
    // ReadFrame gives it, into `rgba` (width * height * 4 bytes). While
    // reads are queued, frames are presented ready to be read, so that a
    // read costs no drawing of its own.
    bool QueueFrameRead();
    bool TakeFrameRead(uint8_t* rgba);
    int FrameReadsQueued() const;

    bool HasWindow() const;
    // The title of a window of its own.
    void SetWindowTitle(const char* title);
    std::string GetWindowTitle() const;
    // Full screen (the desktop's resolution, the frame scaled in), or a
    // window of the frame's size.
    void SetFullScreen(bool on);
    bool IsFullScreen() const;
    uint32_t FramesPresented() const;

    // For a host that draws its own interface around the frame: the
    // window's events, its size (the user may change it), and frames
    // finished into a texture (an OpenGL texture name, valid until the next
    // frame) instead of the window, which the host then shows itself.
    void SetInputListener(quenda::InputListener listener);
    // Given before the window opens, the size it opens at.
    void SetWindowSize(int width, int height);
    // True where a host's own drawing into the window (not through
    // RenderScene) reaches the screen as drawn; elsewhere it draws into a
    // target of its own and copies that in.
    bool WindowTakesDirectDrawing() const;
    void GetWindowSize(int& width, int& height) const;
    void PresentToTexture(bool on);
    uint32_t FrameTexture() const;
    void SwapWindow();
    // Waits until the window has an event, or the time passed: a host with
    // nothing new to draw need not draw the same frame again and again.
    void WaitForInput(int milliseconds);
    // After the user closed the window: it stays open (the host asked
    // whether to close, and the answer was no).
    void KeepOpen();
    int ShowCommand() const { return showCommand_; }

private:
    struct Layer {
        int visible = 1;
        int order = 0;
        int flags = 0;
    };
    int openWindow(int width, int height, const char* title, HWND foreign, HWND* created,
                   bool fullScreen, int vsync);

    void dropReadback();

    quenda::Device& device_;
    std::unique_ptr<quenda::GlReadback> readback_;  // made at the first QueueFrameRead
    int showCommand_ = SW_SHOWNORMAL;
    std::vector<Layer> layers_;
};
