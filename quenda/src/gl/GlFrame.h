#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gl/Gl.h"
#include "gl/GlProgram.h"

namespace quenda {

// How the frame is antialiased: not at all, by 4x multisampling, or by a
// filter over the finished picture (for renderers where multisampling costs
// more than the drawing itself).
enum class Antialiasing { Off, Multisample, Filter };

// The frame everything is drawn into, at the configured screen size, and the
// one pass that puts it on the window: resolved once, faded, antialiased by
// the filter where that is the method, scaled with its aspect ratio kept.
// Without multisampling two frames take turns, so that the one presented
// last stays readable while the next is drawn. Where nothing needs that
// pass, a frame may be drawn straight into the window instead (see setDirect).
class GlFrame {
public:
    GlFrame(int width, int height, Antialiasing method);
    ~GlFrame();
    GlFrame(const GlFrame&) = delete;
    GlFrame& operator=(const GlFrame&) = delete;

    Antialiasing method() const { return method_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The last presented picture as it was presented (faded, filtered), in a
    // frame buffer of the frame's size; for reading it back.
    GLuint presentedFramebuffer();
    // For frames read back one after another: each present finishes the
    // picture once, at the frame's size, and the window gets a copy of that,
    // so that reading it needs no pass of its own.
    void setPresentForReading(bool on) { presentForReading_ = on; }
    // A window nobody sees (an offscreen driver's) gets no copy of frames
    // presented for reading.
    void setWindowSeen(bool seen) { windowSeen_ = seen; }
    // While on, a frame that needs nothing of the pass (no multisampling or
    // filter, no reading back, a window of the frame's size) is drawn
    // straight into the window: the pass costs as much as a light shader
    // over the whole screen. A frame that turns out to need the pass after
    // all (faded, to be read, the window resized) is copied back first.
    void setDirect(bool on) { directWanted_ = on; }
    // False when the last presented frame went straight to the window and
    // so cannot be read back.
    bool presentedReadable() const { return !shownDirect_; }
    // The frame buffer that drawing goes to now.
    GLuint drawFramebuffer() const { return drawTarget(); }

    void setClearColor(uint32_t rgb) { clearColor_ = rgb; }
    // Binds the frame for drawing; the first draw after a present clears it,
    // but where that draw covers the whole frame opaquely, without depth.
    void bindScene(bool covered = false);
    void clear(bool colour = true, bool depth = true);
    // Puts the frame on the bound window's frame buffer; `keep` is the fade
    // (1 unchanged, 0 black).
    // The frame drawn so far is dropped: the next drawing starts cleared.
    void discard() { cleared_ = false; }
    void present(int windowWidth, int windowHeight, float keep);
    // Finishes the frame as present does, into a texture of the frame's
    // size that stays until the next finish, without touching the window.
    GLuint finish(float keep);
    // The frame as the last present showed it, at the frame's size, top row
    // first.
    void read(std::vector<uint8_t>& rgba);

private:
    // A present program and its uniform locations.
    struct Pass {
        explicit Pass(bool filter);
        GlProgram program;
        GLint frame, keep, texel;
    };

    // A frame buffer and its colour image.
    struct Target {
        GLuint fbo = 0;
        GLuint color = 0;
    };

    bool build(int samples);
    void release();
    // Where drawing goes.
    GLuint drawTarget() const {
        if (direct_) return 0;
        return resolved() ? scene_.fbo : pictures_[drawing_].fbo;
    }
    bool resolved() const { return scene_.fbo != 0; }
    // The picture as presented, from `source`, at the frame's size, into readColor_.
    void finishToRead(GLuint source, float keep);
    // Draws `source` over the viewport of the bound frame buffer.
    void drawPass(const Pass& pass, GLuint source, int x, int y, int w, int h, bool linear, float keep);
    // Whether the frame about to start can be drawn straight into the window.
    bool directNow() const;
    // A frame drawn straight into the window, copied into the picture it
    // would have been drawn into, for the pass after all.
    void takeFromWindow();
    // A window with an alpha channel shows the frame opaque all the same.
    void makeWindowOpaque();

    int width_;
    int height_;
    Antialiasing method_;
    uint32_t clearColor_ = 0;
    bool cleared_ = false;
    float presentedKeep_ = 1.0f;
    bool presentForReading_ = false;
    bool windowSeen_ = true;
    bool readHoldsPresented_ = false;  // the read target holds the last presented picture
    bool depthPending_ = false;  // the frame's depth is still to be cleared
    bool directWanted_ = false;
    bool direct_ = false;       // the frame being drawn goes straight into the window
    bool shownDirect_ = false;  // the last presented frame went there
    int windowWidth_ = 0;       // as the last present found it
    int windowHeight_ = 0;
    GLint windowAlphaBits_ = 0;
    GLint windowDepthBits_ = 0;
    Target scene_;         // multisampled only: drawn into, resolved into pictures_[0]
    Target pictures_[2];   // finished frames; without multisampling drawn into in turn
    int drawing_ = 0;      // the picture drawn into, without multisampling
    int shown_ = 0;        // the picture presented last
    GLuint depth_ = 0;
    GLuint readFbo_ = 0;  // made when first needed
    GLuint readColor_ = 0;
    GLuint emptyVao_ = 0;
    Pass copy_{false};
    std::unique_ptr<Pass> filter_;
};

// True for a renderer that draws with the CPU.
bool softwareRenderer();

}  // namespace quenda
