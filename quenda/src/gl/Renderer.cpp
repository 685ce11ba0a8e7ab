#include "gl/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "gl/Shaders.h"
#include "quenda/Mesh.h"
#include "scene/Camera.h"
#include "scene/Object3D.h"
#include "scene/TextureStore.h"

namespace quenda {

Renderer::Renderer()
    : surface_(shaders::kSurfaceVertex, shaders::kSurfaceFragment, "surface"),
      light_(shaders::kSurfaceVertex, shaders::kLightFragment, "dynamic light") {
    su_ = SurfaceUniforms{surface_.uniform("uModel"),      surface_.uniform("uView"),
                          surface_.uniform("uProjection"), surface_.uniform("uEye"),
                          surface_.uniform("uTex0"),       surface_.uniform("uTex1"),
                          surface_.uniform("uTex2"),       surface_.uniform("uFlat"),
                          surface_.uniform("uGlobalAlpha"), surface_.uniform("uVertexColor"),
                          surface_.uniform("uLighting"),   surface_.uniform("uOperation"),
                          surface_.uniform("uColor")};
    lu_ = LightUniforms{light_.uniform("uModel"),       light_.uniform("uView"),   light_.uniform("uProjection"),
                        light_.uniform("uEye"),         light_.uniform("uLightCenter"),
                        light_.uniform("uLightRadius"), light_.uniform("uFlat"),   light_.uniform("uTex0"),
                        light_.uniform("uTex1")};
    surfaceBlend_ = surface_.uniform("uBlend");
    lightBlend_ = light_.uniform("uBlend");
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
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
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    const GLsizei stride = sizeof(ColoredVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColoredVertex, x)));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColoredVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColoredVertex, r)));
    glEnableVertexAttribArray(3);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
    glBindVertexArray(0);
}

Renderer::~Renderer() {
    glDeleteTextures(1, &white_);
    for (auto& row : samplers_) glDeleteSamplers(2, row);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &quadEbo_);
    glDeleteVertexArrays(1, &quadVao_);
}

void Renderer::bindTexture(int unit, const TextureStore* textures, uint32_t handle, bool clamp, bool bilinear) const {
    const GLuint id = handle && textures ? textures->glTexture(handle) : 0;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id ? id : white_);
    glBindSampler(static_cast<GLuint>(unit), samplers_[bilinear ? 1 : 0][clamp ? 1 : 0]);
}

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
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        writeDepth = false;
    } else {
        glDisable(GL_BLEND);
    }
}

void Renderer::setSurfaceUniforms(const DrawState& state, const glm::mat4& model) const {
    glUniformMatrix4fv(su_.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(su_.view, 1, GL_FALSE, glm::value_ptr(state.view));
    glUniformMatrix4fv(su_.projection, 1, GL_FALSE, glm::value_ptr(state.projection));
    glUniform3fv(su_.eye, 1, glm::value_ptr(state.eye));
    glUniform1i(su_.tex0, 0);
    glUniform1i(su_.tex1, 1);
    glUniform1i(su_.tex2, 2);
    glUniform1i(su_.flat, state.flat ? 1 : 0);
    glUniform1f(su_.globalAlpha, state.globalAlpha);
}

void Renderer::drawObject(Object3D& object, const TextureStore& textures, const DrawState& state, uint32_t flags,
                          bool wire, const FaceSubset* subset) {
    if (!surface_.ok()) return;
    if (!object.gl) object.gl = std::make_unique<GlMesh>();
    object.gl->update(object);
    surface_.use();
    setSurfaceUniforms(state, objectMatrix(object.position, object.angles));
    glUniform1f(surfaceBlend_, object.gl->blend());
    glUniform1i(su_.vertexColor, 0);
    glUniform1i(su_.lighting, state.lighting && (flags & DRAW_LIT) ? 1 : 0);
    glUniform1i(su_.flat, state.flat || !object.smooth ? 1 : 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (object.cullBack) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glPolygonMode(GL_FRONT_AND_BACK, wire ? GL_LINE : GL_FILL);
    object.gl->bind();
    if (subset) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, subset->elements);
    const std::vector<GlMesh::Range>& ranges = subset ? *subset->ranges : object.gl->ranges();
    const GLint opLocation = su_.operation;
    const GLint colorLocation = su_.color;
    for (const GlMesh::Range& range : ranges) {
        const MaterialSlot& slot = object.materials[range.material < object.materials.size() ? range.material : 0];
        const bool textured = (flags & DRAW_TEXTURED) != 0;
        const uint32_t op = textured ? slot.operation : TEXMOD_NONE;
        const bool clamp = op == TEXMOD_NOTEXTUREWRAP;
        for (int unit = 0; unit < 3; ++unit) {
            bindTexture(unit, &textures, textured ? slot.textures[unit] : 0, clamp, state.bilinear);
        }
        glUniform1i(opLocation, static_cast<GLint>(op));
        glUniform4fv(colorLocation, 1, glm::value_ptr(slot.diffuse));
        bool writeDepth = true;
        setBlend(op, slot.diffuse.a, 0, writeDepth);
        glDepthMask(writeDepth && !wire ? GL_TRUE : GL_FALSE);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
    }
    if (subset) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, object.gl->elements());
    glBindVertexArray(0);
    glUniform1f(surfaceBlend_, 0.0f);  // quads share the program
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

void Renderer::drawLight(Object3D& object, const TextureStore& textures, const DrawState& state,
                         const Sphere3& sphere, uint32_t texture2D, uint32_t texture1D, const FaceSubset* subset) {
    if (!light_.ok()) return;
    if (!object.gl) object.gl = std::make_unique<GlMesh>();
    object.gl->update(object);
    light_.use();
    const glm::mat4 model = objectMatrix(object.position, object.angles);
    glUniformMatrix4fv(lu_.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(lu_.view, 1, GL_FALSE, glm::value_ptr(state.view));
    glUniformMatrix4fv(lu_.projection, 1, GL_FALSE, glm::value_ptr(state.projection));
    glUniform3fv(lu_.eye, 1, glm::value_ptr(state.eye));
    glUniform3f(lu_.center, sphere.center.x, sphere.center.y, sphere.center.z);
    glUniform1f(lu_.radius, sphere.radius);
    glUniform1i(lu_.flat, state.flat || !object.smooth ? 1 : 0);
    glUniform1f(lightBlend_, object.gl->blend());
    glUniform1i(lu_.tex0, 0);
    glUniform1i(lu_.tex1, 1);
    bindTexture(0, &textures, texture2D, false, state.bilinear);
    bindTexture(1, &textures, texture1D, true, state.bilinear);
    // Added on top of the surface already drawn, where it was drawn.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    object.gl->bind();
    if (subset) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, subset->elements);
    const std::vector<GlMesh::Range>& ranges = subset ? *subset->ranges : object.gl->ranges();
    for (const GlMesh::Range& range : ranges) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
    }
    if (subset) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, object.gl->elements());
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::drawQuads(const ColoredVertex* vertices, size_t count, const TextureStore* textures, uint32_t texture,
                         uint32_t operation, const DrawState& state, bool depthTest) {
    if (!surface_.ok() || count < 4) return;
    const size_t quads = count / 4;
    glBindVertexArray(quadVao_);
    if (quads > quadCapacity_) {
        // Indices for twice as many quads, so a growing batch rarely reallocates.
        quadCapacity_ = quads * 2;
        std::vector<uint32_t> indices;
        indices.reserve(quadCapacity_ * 6);
        for (uint32_t q = 0; q < quadCapacity_; ++q) {
            const uint32_t b = q * 4;
            const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            indices.insert(indices.end(), quad, quad + 6);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        glBufferData(GL_ARRAY_BUFFER, quadCapacity_ * 4 * sizeof(ColoredVertex), nullptr, GL_STREAM_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, quads * 4 * sizeof(ColoredVertex), vertices);
    glVertexAttrib3f(1, 0.0f, 0.0f, -1.0f);
    surface_.use();
    setSurfaceUniforms(state, glm::mat4(1.0f));
    glUniform1i(su_.vertexColor, 1);
    glUniform1i(su_.lighting, 0);
    glUniform1i(su_.flat, 0);
    glUniform1i(su_.operation, static_cast<GLint>(operation));
    glUniform4f(su_.color, 1, 1, 1, 1);
    const bool clamp = operation == TEXMOD_NOTEXTUREWRAP;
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
    if (operation == TEXMOD_GLENZ || operation == TEXMOD_ALPHATEXT || operation == TEXMOD_GLOBALALPHA) {
        setBlend(operation, 1.0f, state.alphaType, writeDepth);
    } else if (state.alphaType == 0) {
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

void Renderer::drawFade(float keep) {
    if (!surface_.ok() || keep >= 1.0f) return;
    // A black quad over the whole target whose opacity is what is taken away.
    const float a = 1.0f - (keep < 0.0f ? 0.0f : keep);
    const ColoredVertex quad[4] = {
        {-1, -1, 0, 0, 0, 0, 0, 0, a}, {1, -1, 0, 0, 0, 0, 0, 0, a}, {1, 1, 0, 0, 0, 0, 0, 0, a}, {-1, 1, 0, 0, 0, 0, 0, 0, a}};
    DrawState state;
    state.alphaType = 1;
    drawQuads(quad, 4, nullptr, 0, TEXMOD_NONE, state, false);
}

}  // namespace quenda
