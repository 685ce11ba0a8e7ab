// OpenGL 3.3 core, called directly through glvnd; OpenGL ES 3.0 (WebGL 2)
// in the browser. What differs between the two is in GlDialect.h.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <cstddef>

namespace quenda {

// Writes the first `bytes` of the bound buffer, `capacity` bytes long, into
// fresh storage: a software renderer would otherwise wait for every queued
// draw that reads the old contents before it lets them be overwritten.
inline void refillBuffer(GLenum target, size_t capacity, const void* data, size_t bytes, GLenum usage) {
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, usage);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace quenda
