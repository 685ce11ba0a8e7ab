#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "gl/Gl.h"
#include "gl/GlMesh.h"
#include "gl/GlProgram.h"
#include "gl/Shaders.h"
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
    float layers;  // how many copies of the quad lie here, blended one over the other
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
    // Adds the light's pass on the faces among `candidates` (null: all of
    // them) that its sphere reaches.
    void drawLight(Object3D& object, const TextureStore& textures, const DrawState& state, const Sphere3& sphere,
                   uint32_t texture2D, uint32_t texture1D, const uint32_t* candidates, size_t count);
    // Quads of screen space or of the scene, drawn over what is there
    // without depth writes; `vertices` holds 4 vertices per quad.
    void drawQuads(const ColoredVertex* vertices, size_t count, const TextureStore* textures, uint32_t texture,
                   uint32_t operation, const DrawState& state, bool depthTest);

private:
    // A program that draws objects in the scene, and its uniform locations,
    // looked up once.
    struct SceneProgram {
        SceneProgram(const std::string& vertex, const std::string& fragment, const char* name);
        // Makes it current with the frame's and the object's transforms and
        // the share of the next keyframe (0 without keyframes).
        void use(const DrawState& state, const glm::mat4& modelMatrix, float keyframeBlend = 0.0f) const;
        GlProgram program;
        GLint model, view, projection, eye, blend;
    };
    struct SurfaceProgram : SceneProgram {
        explicit SurfaceProgram(const shaders::SurfaceVariant& variant);
        GLint globalAlpha, color;
    };
    struct LightProgram : SceneProgram {
        explicit LightProgram(bool flat);
        GLint center, radius;
    };

    // The program of the variant, built on first use; null if it does not build.
    const SurfaceProgram* surface(const shaders::SurfaceVariant& variant);
    const LightProgram* light(bool flat);
    void bindTexture(int unit, const TextureStore* textures, uint32_t handle, bool clamp, bool bilinear) const;
    void setBlend(uint32_t operation, float materialAlpha, uint32_t alphaType, bool& writeDepth) const;

    std::unordered_map<uint32_t, std::unique_ptr<SurfaceProgram>> surfaces_;
    std::unique_ptr<LightProgram> lights_[2];  // [flat]
    GLuint white_ = 0;
    GLuint samplers_[2][2] = {{0, 0}, {0, 0}};  // [bilinear][clamp]
    std::vector<uint32_t> lightIndices_;  // reused between draws
    GLuint lightElements_ = 0;
    size_t lightCapacity_ = 0;
    GLuint quadVao_ = 0;
    GLuint quadVbo_ = 0;
    GLuint quadEbo_ = 0;
    size_t quadCapacity_ = 0;
};

}  // namespace quenda
