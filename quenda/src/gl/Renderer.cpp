/*
 * Draws objects, light passes and batches of quads with OpenGL, building shader programs the first
 * time they are needed. The calls share GL state: they set the blending and depth state they need,
 * then turn depth writes back on and blending off, so the next draw starts from a known point. An
 * object's mesh is brought up to date before its vertex array, ranges and keyframe share are read.
 * A light pass adds colour to a surface drawn earlier, so drawObject has to come before drawLight
 * for the same object. Quads go through a vertex array of their own that grows with the largest
 * batch.
 */
#include "gl/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "gl/GlDialect.h"
#include "gl/Shaders.h"
#include "quenda/Mesh.h"
#include "scene/Camera.h"
#include "scene/Object3D.h"
#include "scene/SphereFaces.h"
#include "scene/TextureStore.h"

namespace quenda {

namespace {

// Samplers 0, 1 and 2 read texture units 0, 1 and 2.
void bindSamplerUnits(const GlProgram& program) {
    // glUniform1i writes into the current program, so a program that failed to build is skipped
    // and a good one is made current first. The values stay with the program, so one call at
    // construction is enough. A sampler the shader lacks has location -1, which GL ignores.
    if (!program.ok()) return;
    program.use();
    glUniform1i(program.uniform("uTex0"), 0);
    glUniform1i(program.uniform("uTex1"), 1);
    glUniform1i(program.uniform("uTex2"), 2);
}

// True when no vertex has alpha below 1, also for zero vertices. It stops at the first translucent
// vertex, so the whole batch is scanned just when the answer is true.
bool opaque(const ColoredVertex* vertices, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (vertices[i].a < 1.0f) return false;
    }
    return true;
}

}  // namespace

// The locations depend on `program` being declared first in the struct, because members are
// initialised in declaration order. A uniform that the compiler removed from a variant gets -1,
// and setting it later has no effect.
Renderer::SceneProgram::SceneProgram(const std::string& vertex, const std::string& fragment, const char* name)
    : program(vertex.c_str(), fragment.c_str(), name),
      model(program.uniform("uModel")),
      view(program.uniform("uView")),
      projection(program.uniform("uProjection")),
      eye(program.uniform("uEye")),
      blend(program.uniform("uBlend")) {
    bindSamplerUnits(program);
}

// The program must be current before the uniforms are set. Uniforms belong to one program, so the
// frame's and the object's values are sent again whenever drawing switches to another.
void Renderer::SceneProgram::use(const DrawState& state, const glm::mat4& modelMatrix, float keyframeBlend) const {
    program.use();
    glUniform1f(blend, keyframeBlend);
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(modelMatrix));
    glUniformMatrix4fv(view, 1, GL_FALSE, glm::value_ptr(state.view));
    glUniformMatrix4fv(projection, 1, GL_FALSE, glm::value_ptr(state.projection));
    glUniform3fv(eye, 1, glm::value_ptr(state.eye));
}

Renderer::SurfaceProgram::SurfaceProgram(const shaders::SurfaceVariant& variant)
    : SceneProgram(shaders::surfaceVertex(variant), shaders::surfaceFragment(variant), "surface"),
      globalAlpha(program.uniform("uGlobalAlpha")),
      color(program.uniform("uColor")) {}

// Takes its vertex stage from the same source as the surfaces. Together with the invariant
// gl_Position there, this gives equal depths for equal vertices, which the light pass needs to
// pass the depth test.
Renderer::LightProgram::LightProgram(bool flat)
    : SceneProgram(shaders::surfaceVertex(shaders::SurfaceVariant()), shaders::lightFragment(flat), "dynamic light"),
      center(program.uniform("uLightCenter")),
      radius(program.uniform("uLightRadius")) {}

// The map entry is created empty and filled on the first request. A variant that failed to build
// stays in the map, so later draws get null at once instead of compiling it again.
const Renderer::SurfaceProgram* Renderer::surface(const shaders::SurfaceVariant& variant) {
    std::unique_ptr<SurfaceProgram>& p = surfaces_[variant.key()];
    if (!p) p = std::make_unique<SurfaceProgram>(variant);
    return p->program.ok() ? p.get() : nullptr;
}

const Renderer::LightProgram* Renderer::light(bool flat) {
    std::unique_ptr<LightProgram>& p = lights_[flat ? 1 : 0];
    if (!p) p = std::make_unique<LightProgram>(flat);
    return p->program.ok() ? p.get() : nullptr;
}

Renderer::Renderer() {
    // Stands in wherever a stage has no texture: multiplying by white leaves the other factors as
    // they are. At 1x1 its single level is a full mipmap chain, so it also works with the
    // mipmapping samplers.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Four sampler objects cover filter and wrap mode. While bound to a unit they override the
    // texture's own parameters, so one texture can be drawn repeated here and clamped there
    // without being changed.
    for (int linear = 0; linear < 2; ++linear) {
        for (int clamp = 0; clamp < 2; ++clamp) {
            GLuint& s = samplers_[linear][clamp];
            glGenSamplers(1, &s);
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
            const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        }
    }
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &quadEbo_);
    // The vertex array records the attribute layout, the buffer behind each attribute and the
    // element buffer. It must therefore stay bound until quadEbo_ is bound, and drawQuads then
    // needs to bind just this one object.
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    const GLsizei stride = sizeof(ColoredVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColoredVertex, x)));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColoredVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColoredVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ColoredVertex, layers)));
    glEnableVertexAttribArray(6);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
    glBindVertexArray(0);
}

// The GL context must still be current here, and also for the programs, which are released after
// this body when the members are destroyed.
Renderer::~Renderer() {
    glDeleteTextures(1, &white_);
    if (lightElements_) glDeleteBuffers(1, &lightElements_);
    for (auto& row : samplers_) glDeleteSamplers(2, row);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &quadEbo_);
    glDeleteVertexArrays(1, &quadVao_);
}

void Renderer::bindTexture(int unit, const TextureStore* textures, uint32_t handle, bool clamp, bool bilinear) const {
    // The unit first: a texture drawn for the first time is uploaded through
    // the active unit, which must not be another stage's.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    // Handle 0, a null store and a texture without a GL name all end up as the white texture.
    const GLuint id = handle && textures ? textures->glTexture(handle) : 0;
    glBindTexture(GL_TEXTURE_2D, id ? id : white_);
    glBindSampler(static_cast<GLuint>(unit), samplers_[bilinear ? 1 : 0][clamp ? 1 : 0]);
}

// Sets the blend function and reports whether the surface may write depth. Blended surfaces may
// not, so that what lies behind them can still be drawn later. In each blended case the alpha
// factors are zero and one, which keeps the frame's own alpha.
void Renderer::setBlend(uint32_t operation, float materialAlpha, uint32_t alphaType, bool& writeDepth) const {
    writeDepth = true;
    if (operation == TEXMOD_GLENZ) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        writeDepth = false;
    } else if (operation == TEXMOD_ALPHATEXT || operation == TEXMOD_GLOBALALPHA || materialAlpha < 1.0f ||
               alphaType == 2) {
        glEnable(GL_BLEND);
        if (alphaType == 2) {
            // Additive, weighted by the source alpha: 0.8 at alpha 0.5 over 0.3 gives 0.7.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        writeDepth = false;
    } else {
        glDisable(GL_BLEND);
    }
}

// Draws the object's faces, or those of `subset`, one material range at a time, and resets
// culling, blending, wireframe and depth writes afterwards. drawLight and drawQuads do not set
// culling themselves, so they rely on that reset.
void Renderer::drawObject(Object3D& object, const TextureStore& textures, const DrawState& state, uint32_t flags,
                          bool wire, const FaceSubset* subset) {
    if (!object.gl) object.gl = std::make_unique<GlMesh>();
    object.gl->update(object);
    const glm::mat4 model = objectMatrix(object.position, object.angles);
    const bool lit = state.lighting && (flags & DRAW_LIT);
    const bool flat = state.flat || !object.smooth;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (object.cullBack) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
    drawWireFrames(wire);
    object.gl->bind();
    // Replaces the element buffer inside the object's vertex array; the attributes stay. The
    // binding is part of that array's state, so it has to be put back after the loop or the next
    // full draw would use the subset's indices.
    if (subset) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, subset->elements);
    const std::vector<GlMesh::Range>& ranges = subset ? *subset->ranges : object.gl->ranges();
    const SurfaceProgram* current = nullptr;
    for (const GlMesh::Range& range : ranges) {
        // A range whose material index is out of bounds uses slot 0, so the object must have at
        // least one slot.
        const MaterialSlot& slot = object.materials[range.material < object.materials.size() ? range.material : 0];
        const bool textured = (flags & DRAW_TEXTURED) != 0;
        const uint32_t op = textured ? slot.operation : TEXMOD_NONE;
        const SurfaceProgram* p = surface(shaders::SurfaceVariant::of(op, lit, flat, false));
        if (!p) continue;
        // Consecutive ranges with the same variant keep the program and its transforms. Textures,
        // colour and blending are still set per range, since two materials can share a variant.
        if (p != current) {
            p->use(state, model, object.gl->blend());
            glUniform1f(p->globalAlpha, state.globalAlpha);
            current = p;
        }
        // This operation has no shader path of its own: it changes the sampler, and pathOf maps it
        // to the plain textured path.
        const bool clamp = op == TEXMOD_NOTEXTUREWRAP;
        for (int unit = 0; unit < 3; ++unit) {
            bindTexture(unit, &textures, textured ? slot.textures[unit] : 0, clamp, state.bilinear);
        }
        glUniform4fv(p->color, 1, glm::value_ptr(slot.diffuse));
        bool writeDepth = true;
        setBlend(op, slot.diffuse.a, 0, writeDepth);
        glDepthMask(writeDepth && !wire ? GL_TRUE : GL_FALSE);
        drawTriangles(range.first, range.count, wire);
    }
    if (subset) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, object.gl->elements());
    glBindVertexArray(0);
    drawWireFrames(false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

void Renderer::drawLight(Object3D& object, const TextureStore& textures, const DrawState& state,
                         const Sphere3& sphere, uint32_t texture2D, uint32_t texture1D, const uint32_t* candidates,
                         size_t count) {
    // Lights the faces the sphere reaches in one additive draw. Faces are picked on the CPU in
    // object space, while the shader cuts off at the radius per pixel in world space, so a large
    // face is lit just where the sphere touches it.
    const LightProgram* p = light(state.flat || !object.smooth);
    if (!p) return;
    const glm::mat4 model = objectMatrix(object.position, object.angles);
    // The sphere in the object's own space; objects are not scaled.
    const glm::vec3 center(glm::inverse(model) * glm::vec4(sphere.center.x, sphere.center.y, sphere.center.z, 1.0f));
    lightIndices_.clear();
    facesInSphere(object, center, sphere.radius, candidates, count, lightIndices_);
    if (lightIndices_.empty()) return;
    if (!object.gl) object.gl = std::make_unique<GlMesh>();
    object.gl->update(object);
    object.gl->bind();
    if (!lightElements_) glGenBuffers(1, &lightElements_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lightElements_);
    // Grows to twice the need: 300 indices against a capacity of 200 make it 600, so a light
    // moving over a denser part rarely forces another growth.
    if (lightIndices_.size() > lightCapacity_) lightCapacity_ = lightIndices_.size() * 2;
    refillBuffer(GL_ELEMENT_ARRAY_BUFFER, lightCapacity_ * sizeof(uint32_t), lightIndices_.data(),
                 lightIndices_.size() * sizeof(uint32_t), GL_STREAM_DRAW);
    p->use(state, model, object.gl->blend());
    glUniform3f(p->center, sphere.center.x, sphere.center.y, sphere.center.z);
    glUniform1f(p->radius, sphere.radius);
    // The pattern runs around the sphere and repeats; the falloff is clamped, so that filtering at
    // the rim does not mix in the texel of the centre.
    bindTexture(0, &textures, texture2D, false, state.bilinear);
    bindTexture(1, &textures, texture1D, true, state.bilinear);
    // Added on top of the surface already drawn, where it was drawn.
    glEnable(GL_DEPTH_TEST);
    // The faces have the same depth as the surface below them, so a strict less-than test would
    // reject the pass.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(lightIndices_.size()), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, object.gl->elements());
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::drawQuads(const ColoredVertex* vertices, size_t count, const TextureStore* textures, uint32_t texture,
                         uint32_t operation, const DrawState& state, bool depthTest) {
    if (count < 4) return;
    // Vertices beyond the last full quad are dropped: 10 vertices draw 2 quads.
    const size_t quads = count / 4;
    glBindVertexArray(quadVao_);
    if (quads > quadCapacity_) {
        // Indices for twice as many quads, so a growing batch rarely reallocates.
        quadCapacity_ = quads * 2;
        std::vector<uint32_t> indices;
        indices.reserve(quadCapacity_ * 6);
        for (uint32_t q = 0; q < quadCapacity_; ++q) {
            const uint32_t b = q * 4;
            // Two triangles share the diagonal from the first to the third corner: quad 1 gets 4,
            // 5, 6 and 4, 6, 7.
            const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            indices.insert(indices.end(), quad, quad + 6);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    refillBuffer(GL_ARRAY_BUFFER, quadCapacity_ * 4 * sizeof(ColoredVertex), vertices,
                 quads * 4 * sizeof(ColoredVertex), GL_STREAM_DRAW);
    // Attribute 1 has no array in this vertex array, so all vertices read this constant.
    glVertexAttrib3f(1, 0.0f, 0.0f, -1.0f);
    const SurfaceProgram* p = surface(shaders::SurfaceVariant::of(operation, false, false, true));
    if (!p) return;
    p->use(state, glm::mat4(1.0f));
    glUniform1f(p->globalAlpha, state.globalAlpha);
    glUniform4f(p->color, 1, 1, 1, 1);
    const bool clamp = operation == TEXMOD_NOTEXTUREWRAP;
    // The other two units are set to white, so that no texture left from an earlier draw takes
    // part in the operation.
    bindTexture(0, textures, texture, clamp, state.bilinear);
    bindTexture(1, textures, 0, clamp, state.bilinear);
    bindTexture(2, textures, 0, clamp, state.bilinear);
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    bool writeDepth = false;
    // These operations bring their own blending, even when the state asks for opaque quads. For
    // the others the shader's alpha comes from the vertices alone, which is why checking the
    // vertex alpha is enough to turn blending off.
    if (operation == TEXMOD_GLENZ || operation == TEXMOD_ALPHATEXT || operation == TEXMOD_GLOBALALPHA) {
        setBlend(operation, 1.0f, state.alphaType, writeDepth);
    } else if (state.alphaType == 0 || (state.alphaType == 1 && opaque(vertices, quads * 4))) {
        // Blending an opaque quad over the frame gives the quad.
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        // The frame stays opaque: blending changes colour, never the alpha.
        glBlendFuncSeparate(GL_SRC_ALPHA, state.alphaType == 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace quenda
