/*
 * Keeps two float textures, each behind its own framebuffer, so a shader can read its previous
 * picture while drawing the next. A frame goes bindBack(), draw, swap(): with front_ at 0, picture
 * 1 is drawn, then becomes the one read.
 */
#include "shaders/ShaderTarget.h"

namespace quenda {

ShaderTarget::ShaderTarget(int width, int height) : width_(width), height_(height) {
    glGenTextures(2, color_);
    glGenFramebuffers(2, fbo_);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, color_[i]);
        // Float, as the sites keep buffers: state that feeds back keeps its precision and range.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_[i], 0);
    }
    // Textures allocated from a null pointer have undefined contents, which feedback would read on
    // the first frame.
    clear();
}

ShaderTarget::~ShaderTarget() {
    glDeleteFramebuffers(2, fbo_);
    glDeleteTextures(2, color_);
}

void ShaderTarget::bindBack() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[1 - front_]);
    glViewport(0, 0, width_, height_);
}

// Leaves the second framebuffer bound, whichever picture is front.
void ShaderTarget::clear() {
    glClearColor(0, 0, 0, 0);
    for (GLuint fbo : fbo_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

}  // namespace quenda
