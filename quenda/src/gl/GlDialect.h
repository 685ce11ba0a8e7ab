// Where the desktop's OpenGL 3.3 core and OpenGL ES 3.0 (WebGL 2 in the
// browser) differ for this renderer: the shaders' first lines, clearing
// depth, the names of the window's buffers, filtered float textures, and wire
// frames, which ES cannot draw by polygon mode. Everything else the renderer calls is common to both.
#pragma once

#include <cstdint>

#include "gl/Gl.h"

namespace quenda {

enum class GlslDialect { Desktop, Es };

#ifdef __EMSCRIPTEN__
constexpr GlslDialect kGlslDialect = GlslDialect::Es;
#else
constexpr GlslDialect kGlslDialect = GlslDialect::Desktop;
#endif

// The version line, and for ES the default precisions (a fragment shader
// has none for floats), before anything else a shader says.
inline const char* glslVersion(GlslDialect dialect = kGlslDialect) {
    return dialect == GlslDialect::Es ? "#version 300 es\nprecision highp float; precision highp int;\n"
                                      : "#version 330 core\n";
}

inline void clearDepthTo(float depth) {
#ifdef __EMSCRIPTEN__
    glClearDepthf(depth);
#else
    glClearDepth(depth);
#endif
}

// The window's colour buffers, by the names a query of its frame buffer takes.
#ifdef __EMSCRIPTEN__
constexpr GLenum kWindowColorBuffers[] = {GL_BACK};
#else
constexpr GLenum kWindowColorBuffers[] = {GL_BACK_LEFT, GL_FRONT_LEFT};
#endif

// The format of a texture of one float a texel that shaders sample
// filtered: ES filters 32-bit floats only with an extension many devices
// lack, half floats always (fed the same floats).
#ifdef __EMSCRIPTEN__
constexpr GLint kFilteredFloatFormat = GL_R16F;
#else
constexpr GLint kFilteredFloatFormat = GL_R32F;
#endif

// Faces drawn as their outlines from now on, or filled again.
inline void drawWireFrames(bool on) {
#ifdef __EMSCRIPTEN__
    (void)on;  // ES has no polygon mode: drawTriangles draws outlines itself
#else
    glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
#endif
}

// `count` indices of triangles from the bound element buffer at `first`,
// filled, or as outlines.
inline void drawTriangles(uint32_t first, uint32_t count, bool wire) {
    const auto at = [](uint32_t index) {
        return reinterpret_cast<void*>(static_cast<uintptr_t>(index) * sizeof(uint32_t));
    };
#ifdef __EMSCRIPTEN__
    if (wire) {
        for (uint32_t i = 0; i + 3 <= count; i += 3) glDrawElements(GL_LINE_LOOP, 3, GL_UNSIGNED_INT, at(first + i));
        return;
    }
#else
    (void)wire;  // the polygon mode says
#endif
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, at(first));
}

}  // namespace quenda
