#pragma once

#include <cstdint>
#include <vector>

#include "gl/Gl.h"

namespace quenda {

// The frame everything is drawn into: a (possibly multisampled) colour and
// depth target of the configured screen size, resolved into a plain texture
// that is presented scaled into the window and read back by tests.
class GlFrame {
public:
    GlFrame(int width, int height, int samples);
    ~GlFrame();
    GlFrame(const GlFrame&) = delete;
    GlFrame& operator=(const GlFrame&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    GLuint sceneFramebuffer() const { return sceneFbo_; }
    // The last resolved picture.
    GLuint resolvedFramebuffer() const { return resolveFbo_; }

    void bindScene() const;
    void clear(uint32_t rgb) const;
    void resolve() const;
    // Scales the resolved frame into the window, aspect ratio kept.
    void blitToWindow(int windowWidth, int windowHeight) const;
    void read(std::vector<uint8_t>& rgba) const;

private:
    bool build(int samples);
    void release();

    int width_;
    int height_;
    int samples_ = 0;
    GLuint sceneFbo_ = 0;
    GLuint sceneColor_ = 0;
    GLuint sceneDepth_ = 0;
    GLuint resolveFbo_ = 0;
    GLuint resolveColor_ = 0;
};

}  // namespace quenda
