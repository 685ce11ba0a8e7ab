/*
 * Collects a frame's drawing off screen, then puts it on the window, or into a read target,
 * through one full-screen pass that can fade, filter and scale. A frame starts at its first clear,
 * where it is also settled whether it goes straight into the window. With multisampling, scene_ is
 * drawn into and resolved into pictures_[0]; without it, the two pictures swap after each frame
 * that used one. present and finish both end a frame by resetting cleared_, so the next bindScene
 * starts another. All of it needs the GL context current.
 */
#include "gl/GlFrame.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "gl/GlDialect.h"
#include "gl/Shaders.h"

#include "quenda/Report.h"

namespace quenda {
namespace {

const int kSamples = 4;

// Leaves the new texture bound. It has a single level, so the maximum level is set to 0 to keep it
// complete; drawPass sets the filters again for each use.
GLuint colorTexture(int width, int height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return id;
}

// A size of the window's own frame buffer (bound), 0 where it has none.
GLint windowBits(GLenum attachment, GLenum size) {
    // Stays 0 when the query fails, since a failed query writes nothing; the error is then drained
    // so that later checks don't see it.
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &bits);
    // A window of one buffer has no back buffer to ask about.
    while (glGetError() != GL_NO_ERROR) {
    }
    return bits;
}

}  // namespace

// Matches a part of the renderer's name in lower case, so extra words or a version around it don't
// matter. Without a name to read, the answer is false.
bool softwareRenderer() {
    const GLubyte* name = glGetString(GL_RENDERER);
    if (!name) return false;
    std::string lower(reinterpret_cast<const char*>(name));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swiftshader", "software"}) {
        if (lower.find(cpu) != std::string::npos) return true;
    }
    return false;
}

// The uniform lookups need the linked program, so program has to stay declared before the
// locations in the struct: members are built in that order.
GlFrame::Pass::Pass(bool filter)
    : program(shaders::presentVertex().c_str(), shaders::presentFragment(filter).c_str(),
              filter ? "antialiasing filter" : "present"),
      frame(program.uniform("uFrame")),
      keep(program.uniform("uKeep")),
      texel(program.uniform("uTexel")) {}

GlFrame::GlFrame(int width, int height, Antialiasing method) : width_(width), height_(height), method_(method) {
    // The size queries that follow ask about the bound frame buffer, so the window's has to be
    // bound before build binds others.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    windowAlphaBits_ = 0;
    for (GLenum buffer : kWindowColorBuffers) {
        windowAlphaBits_ = std::max(windowAlphaBits_, windowBits(buffer, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE));
    }
    windowDepthBits_ = windowBits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    // When the multisampled buffers are incomplete, build(0) releases them and starts over, and
    // method_ changes so that method() tells what is really in use.
    if (!build(method == Antialiasing::Multisample ? kSamples : 0) && method == Antialiasing::Multisample) {
        quenda::warnf("GL", "%dx multisampling is not available, drawing without it", kSamples);
        method_ = Antialiasing::Off;
        build(0);
    }
    glGenVertexArrays(1, &emptyVao_);
    if (method_ == Antialiasing::Filter) filter_ = std::make_unique<Pass>(true);
}

GlFrame::~GlFrame() {
    release();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// Makes the buffers for one of two layouts: with samples, a multisampled scene_ and one picture to
// resolve into; with 0, two pictures drawn into directly. False if a frame buffer is incomplete,
// with whatever was made left for release.
bool GlFrame::build(int samples) {
    release();
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // A sample count of 0 gives ordinary storage here, so one call serves both layouts.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_, height_);
    bool ok = true;
    if (samples > 0) {
        glGenFramebuffers(1, &scene_.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
        glGenRenderbuffers(1, &scene_.color);
        glBindRenderbuffer(GL_RENDERBUFFER, scene_.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene_.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    for (int i = 0; i < (samples > 0 ? 1 : 2); ++i) {
        Target& t = pictures_[i];
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        t.color = colorTexture(width_, height_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        // Both pictures share the one depth buffer, which works because only one is drawn into at
        // a time and depth is cleared anew for each frame.
        if (samples == 0) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    drawing_ = shown_ = 0;
    cleared_ = false;
    readHoldsPresented_ = false;
    direct_ = shownDirect_ = false;
    return ok;
}

// Sets every name back to 0 so that it can run again before a rebuild. resolved() goes by
// scene_.fbo, so a stale name there would choose the wrong layout.
void GlFrame::release() {
    if (scene_.fbo) glDeleteFramebuffers(1, &scene_.fbo);
    if (scene_.color) glDeleteRenderbuffers(1, &scene_.color);
    for (Target& t : pictures_) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
        t = Target();
    }
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (readFbo_) glDeleteFramebuffers(1, &readFbo_);
    if (readColor_) glDeleteTextures(1, &readColor_);
    scene_ = Target();
    depth_ = readFbo_ = readColor_ = 0;
}

void GlFrame::bindScene(bool covered) {
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    glViewport(0, 0, width_, height_);
    // A draw that covers the frame reads no depth either: the depth is
    // cleared when a draw that may read it comes, if one does.
    if (!cleared_) {
        // Even with nothing to clear, this call is needed: it starts the frame, settles direct_,
        // binds the target that follows from it and notes the depth as pending.
        clear(!covered, !covered);
    } else if (depthPending_ && !covered) {
        // The colours already drawn stay; only the depth put off by an earlier covering draw is
        // cleared.
        clear(false, true);
    }
}

// The window's size is the one given to the last present, 0 by 0 before the first, so the first
// frame always takes the pass.
bool GlFrame::directNow() const {
    // Depth as fine as the frame's own, so that 3D objects hide each other alike.
    return directWanted_ && !resolved() && !filter_ && !presentForReading_ && windowWidth_ == width_ &&
           windowHeight_ == height_ && windowDepthBits_ >= 24;
}

void GlFrame::clear(bool colour, bool depth) {
    // Where the frame goes is settled as it starts.
    if (!cleared_) direct_ = directNow();
    // Bound after direct_ is settled, since drawTarget depends on it. A further clear within the
    // same frame keeps the target it started with.
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    glViewport(0, 0, width_, height_);
    // The colour is packed as 0xRRGGBB: 0x336699 gives 51, 102 and 153, so 0.2, 0.4 and 0.6.
    const uint32_t rgb = clearColor_;
    glClearColor(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f);
    clearDepthTo(1.0f);
    // glClear obeys the depth mask and the scissor, so state left by an earlier draw could
    // otherwise keep old depth or limit the clear to a part of the frame.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    const GLbitfield buffers = (colour ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0);
    if (buffers) glClear(buffers);
    depthPending_ = !depth;
    cleared_ = true;
}

// Afterwards depth test and depth writes are on, but blending and culling stay off and the
// viewport stays changed, so later drawing must set what it needs. If the program failed, the
// target is left as it was.
void GlFrame::drawPass(const Pass& pass, GLuint source, int x, int y, int w, int h, bool linear, float keep) {
    if (!pass.program.ok()) return;
    glViewport(x, y, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // In line mode the pass would draw only the edges of its triangle.
    drawWireFrames(false);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    // A sampler object left on the unit would override the filters set on the texture below.
    glBindSampler(0, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    pass.program.use();
    glUniform1i(pass.frame, 0);
    glUniform1f(pass.keep, keep);
    glUniform2f(pass.texel, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    // The core profile needs a vertex array bound to draw, even with no attributes to fetch.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// The fade is applied here, so whatever copies the result on must not apply it again. Leaves
// readFbo_ bound.
void GlFrame::finishToRead(GLuint source, float keep) {
    if (!readFbo_) {
        glGenFramebuffers(1, &readFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, readFbo_);
        readColor_ = colorTexture(width_, height_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, readColor_, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, readFbo_);
    // The filter reads whole pixels, one to one.
    drawPass(filter_ ? *filter_ : copy_, source, 0, 0, width_, height_, false, keep);
}

// Must run before the window is cleared or drawn over, as the window holds the only copy of the
// frame. With direct_ off again, drawTarget names the picture that received it.
void GlFrame::takeFromWindow() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pictures_[drawing_].fbo);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    direct_ = false;
}

void GlFrame::makeWindowOpaque() {
    if (windowAlphaBits_ == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Only alpha is written by this clear, so the picture's colours survive; the mask is opened
    // again for later draws.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlFrame::present(int windowWidth, int windowHeight, float keep) {
    // A frame nobody drew into is still the clear colour.
    if (!cleared_) clear();
    // Compared before the stored size is replaced, or a resize would never be noticed.
    const bool sameWindow = windowWidth == windowWidth_ && windowHeight == windowHeight_;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    if (direct_) {
        // A direct frame can stand as it is only if unfaded, not wanted for reading, and drawn for
        // a window that kept its size. No picture was used, so shown_ and drawing_ stay.
        if (sameWindow && keep == 1.0f && !presentForReading_) {
            makeWindowOpaque();
            shownDirect_ = true;
            readHoldsPresented_ = false;
            presentedKeep_ = keep;
            direct_ = false;
            cleared_ = false;
            return;
        }
        takeFromWindow();
    }
    shownDirect_ = false;
    const int shown = resolved() ? 0 : drawing_;
    // The pass samples an ordinary texture, so the samples are first resolved by a blit between
    // equal rectangles.
    if (resolved()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pictures_[0].fbo);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    const GLuint picture = pictures_[shown].color;
    // Letterbox: the largest rectangle of the frame's aspect that fits.
    int w = windowWidth;
    // A 640x480 frame in a 1920x1080 window first gives h = 1440, too tall, so h becomes 1080 and
    // w 1440, with x = 240 and y = 0. The products are taken in 64 bits so that they cannot
    // overflow an int.
    int h = static_cast<int>(static_cast<long long>(windowWidth) * height_ / width_);
    if (h > windowHeight) {
        h = windowHeight;
        w = static_cast<int>(static_cast<long long>(windowHeight) * width_ / height_);
    }
    const int x = (windowWidth - w) / 2;
    const int y = (windowHeight - h) / 2;
    const bool scaled = w != width_ || h != height_;
    // Filtered and scaled: filtered at the frame's size first. Frames to be
    // read back are finished there as well, and the window, when anyone sees
    // it, gets a copy.
    const bool viaRead = presentForReading_ || (filter_ && scaled);
    if (viaRead) finishToRead(picture, keep);
    if (!viaRead || windowSeen_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (w != windowWidth || h != windowHeight) {
            // Only the bars need it; the pass covers the rest.
            glViewport(0, 0, windowWidth, windowHeight);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (viaRead && !scaled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
            glBlitFramebuffer(0, 0, width_, height_, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        } else if (viaRead) {
            // The fade is already in readColor_, so keep is 1 here; passing it again would darken
            // the picture twice.
            drawPass(copy_, readColor_, x, y, w, h, true, 1.0f);
        } else {
            // A filter comes here only at the frame's own size, since filtering with scaling goes
            // through the read target.
            drawPass(filter_ ? *filter_ : copy_, picture, x, y, w, h, scaled, keep);
        }
    }
    readHoldsPresented_ = viaRead;
    presentedKeep_ = keep;
    shown_ = shown;
    // The picture just presented is left alone while the next frame is drawn, so
    // presentedFramebuffer can still finish it later from shown_ and presentedKeep_.
    if (!resolved()) drawing_ = 1 - drawing_;
    cleared_ = false;
}

// Ends the frame with the same bookkeeping as present. The returned texture is the shared read
// target, owned here, so a present or read-back that fills that target also replaces its contents.
GLuint GlFrame::finish(float keep) {
    if (!cleared_) clear();
    if (direct_) takeFromWindow();
    shownDirect_ = false;
    if (resolved()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pictures_[0].fbo);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    const int shown = resolved() ? 0 : drawing_;
    finishToRead(pictures_[shown].color, keep);
    readHoldsPresented_ = true;
    presentedKeep_ = keep;
    shown_ = shown;
    if (!resolved()) drawing_ = 1 - drawing_;
    cleared_ = false;
    return readColor_;
}

// Runs the finishing pass only if the read target doesn't hold the picture yet, so repeated calls
// cost nothing. After a direct frame shown_ still names an earlier picture, so presentedReadable
// should be asked first.
GLuint GlFrame::presentedFramebuffer() {
    if (!readHoldsPresented_) finishToRead(pictures_[shown_].color, presentedKeep_);
    readHoldsPresented_ = true;
    return readFbo_;
}

void GlFrame::read(std::vector<uint8_t>& rgba) {
    rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presentedFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows start at the bottom; ours at the top.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle: of 5 rows, 0 with 4 and 1 with 3, while row 2
    // stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = rgba.data() + y * row;
        uint8_t* b = rgba.data() + (height_ - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Reading moved the frame buffer binding, so it is put back for drawing that goes on
    // afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
}

}  // namespace quenda
