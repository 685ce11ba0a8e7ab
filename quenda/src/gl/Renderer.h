#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "gl/Gl.h"
#include "gl/GlMesh.h"
#include "gl/GlProgram.h"
#include "quenda/Types.h"

namespace quenda {

struct Object3D;
class TextureStore;

// Everything a draw needs to know about the frame around it.
struct DrawState {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 eye{0.0f};
    bool lighting = true;
    bool flat = false;
    bool bilinear = true;
    float globalAlpha = 1.0f;
    uint32_t alphaType = 1;  // 0 opaque, 1 alpha blend, 2 additive
};

// The element indices to draw instead of all of an object's faces.
struct FaceSubset {
    GLuint elements;
    const std::vector<GlMesh::Range>* ranges;
};

// A vertex of a screen-space quad or a particle.
struct ColoredVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

// Draws with OpenGL 3.3 core into whatever frame buffer is bound.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void drawObject(Object3D& object, const TextureStore& textures, const DrawState& state, uint32_t flags,
                    bool wire, const FaceSubset* subset = nullptr);
    void drawLight(Object3D& object, const TextureStore& textures, const DrawState& state, const Sphere3& sphere,
                   uint32_t texture2D, uint32_t texture1D, const FaceSubset* subset = nullptr);
    // Quads of screen space or of the scene, drawn over what is there
    // without depth writes; `vertices` holds 4 vertices per quad.
    void drawQuads(const ColoredVertex* vertices, size_t count, const TextureStore* textures, uint32_t texture,
                   uint32_t operation, const DrawState& state, bool depthTest);
    // Darkens the bound target toward black: 1 leaves it, 0 makes it black.
    void drawFade(float keep);

private:
    void bindTexture(int unit, const TextureStore* textures, uint32_t handle, bool clamp, bool bilinear) const;
    void setBlend(uint32_t operation, float materialAlpha, uint32_t alphaType, bool& writeDepth) const;
    void setSurfaceUniforms(const DrawState& state, const glm::mat4& model) const;

    // Uniform locations, looked up once.
    struct SurfaceUniforms {
        GLint model, view, projection, eye, tex0, tex1, tex2, flat, globalAlpha, vertexColor, lighting, operation,
            color;
    };
    struct LightUniforms {
        GLint model, view, projection, eye, center, radius, flat, tex0, tex1;
    };

    GlProgram surface_;
    GlProgram light_;
    GLint surfaceBlend_ = -1;  // uBlend of each program
    GLint lightBlend_ = -1;
    SurfaceUniforms su_{};
    LightUniforms lu_{};
    GLuint white_ = 0;
    GLuint samplers_[2][2] = {{0, 0}, {0, 0}};  // [bilinear][clamp]
    GLuint quadVao_ = 0;
    GLuint quadVbo_ = 0;
    GLuint quadEbo_ = 0;
    size_t quadCapacity_ = 0;
};

}  // namespace quenda
