#pragma once

#include "gl/Gl.h"

namespace quenda {

// Two float pictures that take turns: one is drawn while the other, the
// last finished, is read (by the plane itself for feedback, or by others).
class ShaderTarget {
public:
    ShaderTarget(int width, int height);
    ~ShaderTarget();
    ShaderTarget(const ShaderTarget&) = delete;
    ShaderTarget& operator=(const ShaderTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The last finished picture.
    GLuint front() const { return color_[front_]; }
    // Binds the picture to draw next, with its viewport.
    void bindBack() const;
    // The picture drawn becomes the one read.
    void swap() { front_ = 1 - front_; }
    // Both pictures black, as before the first frame.
    void clear();

private:
    int width_, height_;
    GLuint fbo_[2] = {0, 0};
    GLuint color_[2] = {0, 0};
    int front_ = 0;
};

}  // namespace quenda
