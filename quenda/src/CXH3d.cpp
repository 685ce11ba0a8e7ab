/*
 * Sets the device's camera, filtering and alpha state, loads textures and manages render textures.
 * A render texture is two records: an image in the texture store and a target that holds the
 * framebuffer and the image's handle. The calls run in this order: CreateRenderTexture,
 * SetRenderTarget to select and clear it, the drawing, RenderToTexture while it is still selected,
 * then SetRenderTarget(0). What CreateRenderTexture returns names the target;
 * GetRenderTextureHandle gives the handle to texture with.
 */
#include "quenda/CXH3d.h"

#include <cstdio>
#include <vector>

#include "Device.h"
#include "quenda/CXXfs.h"
#include "quenda/Report.h"
#include "quenda/Seams.h"
#include "scene/TextureStore.h"

CXH3d::CXH3d(quenda::Device& device, CXXfs& files) : device_(device), files_(files) {}

void CXH3d::Init() { quenda::seams::trace("CXH3d", "Init"); }

void CXH3d::SetAntialias(bool on) {
    quenda::seams::trace("CXH3d", "SetAntialias", on);
    device_.setAntialias(on);
}

bool CXH3d::GetAntialias() const { return device_.antialias(); }

void CXH3d::SetBilinealFiltering(bool on) {
    quenda::seams::trace("CXH3d", "SetBilinealFiltering", on);
    device_.setBilinear(on);
}

bool CXH3d::GetBilinealFiltering() const { return device_.bilinear(); }

void CXH3d::SetCameraPosition(const Vector3* eye, const Vector3* lookAt, const Vector3* up) {
    const Vector3 zero{0, 0, 0};
    // A missing eye or look-at point becomes the origin, while up goes on as a pointer, so a null
    // reaches the camera as such.
    device_.camera().setPosition(eye ? *eye : zero, lookAt ? *lookAt : zero, up);
}

void CXH3d::SetProyectionParams(float nearPlane, float farPlane, float hFov, float vFov) {
    quenda::seams::trace("CXH3d", "SetProyectionParams", nearPlane, farPlane, hFov, vFov);
    device_.camera().setProjection(nearPlane, farPlane, hFov, vFov);
}

void CXH3d::SetGlobalAlpha(uint8_t alpha) {
    // Cast because a uint8_t streams as a character: an alpha of 65 would be traced as "A".
    quenda::seams::trace("CXH3d", "SetGlobalAlpha", static_cast<int>(alpha));
    device_.setGlobalAlpha(alpha);
}

uint8_t CXH3d::GetGlobalAlpha() const { return device_.globalAlpha(); }

void CXH3d::SetAlphaType(uint32_t type) {
    quenda::seams::trace("CXH3d", "SetAlphaType", type);
    device_.setAlphaType(type);
}

uint32_t CXH3d::GetAlphaType() const { return device_.alphaType(); }

uint32_t CXH3d::LoadTextureFromFile(const char* name) {
    quenda::seams::trace("CXH3d", "LoadTextureFromFile", name ? name : "");
    const std::string path = CXXfs::NormalizePath(name);
    return device_.textures().loadFile(files_, path);
}

void CXH3d::UnloadTexture(uint32_t texture) {
    quenda::seams::trace("CXH3d", "UnloadTexture", texture);
    const quenda::Texture* t = device_.textures().find(texture);
    if (!t || t->renderTarget) return;  // a render texture's image goes with it
    // A GL object can only be deleted with its own context current, so this comes before the
    // removal.
    device_.makeCurrent();
    device_.textures().remove(texture);
}

// Both pointers must be valid; they are written only when the texture exists.
bool CXH3d::GetTextureSize(uint32_t texture, int* width, int* height) const {
    const quenda::Texture* t = device_.textures().find(texture);
    if (!t) return false;
    *width = t->width;
    *height = t->height;
    return true;
}

// Returns an empty string when the size can be made, otherwise the reason, worded to end the
// report that CreateRenderTexture prints.
std::string CXH3d::RenderTextureSizeProblem(int width, int height) const {
    if (width <= 0 || height <= 0) return "it has no area";
    const int side = quenda::TextureStore::maxSide();
    // The sides and the area are limited separately. The area is multiplied in 64 bits, since
    // 65536 x 65536 would wrap to 0 in 32.
    if (width > side || height > side ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > quenda::TextureStore::kPixelBudget) {
        return "it is more than " + quenda::TextureStore::budgetText(side);
    }
    return std::string();
}

// Returns the target's handle, or 0 for a size that is refused. Without GL both records are still
// made, with no GL objects behind them, so handles and sizes work as usual.
uint32_t CXH3d::CreateRenderTexture(int width, int height, bool depth) {
    quenda::seams::trace("CXH3d", "CreateRenderTexture", width, height, depth);
    const std::string problem = RenderTextureSizeProblem(width, height);
    if (!problem.empty()) {
        quenda::reportf("TEXTURE", "a render texture of %dx%d pixels cannot be made: %s", width, height,
                        problem.c_str());
        return 0;
    }
    auto image = std::make_unique<quenda::Texture>();
    image->width = width;
    image->height = height;
    image->renderTarget = true;
    auto target = std::make_unique<quenda::RenderTarget>();
    target->width = width;
    target->height = height;
    if (device_.hasGl()) {
        device_.makeCurrent();
        glGenTextures(1, &image->id);
        glBindTexture(GL_TEXTURE_2D, image->id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Gives the texture its full chain of mip levels from the start; RenderToTexture rebuilds
        // them from what was drawn.
        glGenerateMipmap(GL_TEXTURE_2D);
        glGenFramebuffers(1, &target->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image->id, 0);
        // Objects drawn into the texture hide each other, so it always has depth.
        (void)depth;
        glGenRenderbuffers(1, &target->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            quenda::reportf("TEXTURE", "the GL driver refuses a render texture of %dx%d pixels", width, height);
        }
        // Leaves the default framebuffer bound, so that creating a target does not divert later
        // drawing into it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The image goes into the store first, because the target has to carry its handle.
    target->texture = device_.textures().add(std::move(image));
    return device_.renderTargets().add(std::move(target));
}

void CXH3d::DestroyRenderTexture(uint32_t renderTexture) {
    quenda::seams::trace("CXH3d", "DestroyRenderTexture", renderTexture);
    quenda::RenderTarget* target = device_.renderTargets().find(renderTexture);
    if (!target) return;
    device_.makeCurrent();
    // The image goes before the target, since its handle is read from the target's record.
    device_.textures().remove(target->texture);
    // A target that is still selected is deselected first, so the device does not keep a handle
    // whose record is gone.
    if (device_.target() == renderTexture) device_.setTarget(0);
    device_.renderTargets().remove(renderTexture);
}

uint32_t CXH3d::GetRenderTextureHandle(uint32_t renderTexture) const {
    const quenda::RenderTarget* target = device_.renderTargets().find(renderTexture);
    return target ? target->texture : 0;
}

void CXH3d::SetRenderTarget(uint32_t renderTexture) {
    quenda::seams::trace("CXH3d", "SetRenderTarget", renderTexture);
    device_.setTarget(renderTexture);
    // Going back to the screen (0) clears nothing, and neither does a handle the device did not
    // take up.
    if (renderTexture == 0 || device_.target() != renderTexture) return;
    if (device_.beginDraw()) {
        const uint32_t c = device_.clearColor();
        // The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in the lowest
        // byte: 0xFF8000 gives about 1.0, 0.5, 0.0.
        glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
        // glClear obeys the depth mask; with depth writes left off by an earlier draw, the old
        // depths would stay and hide new objects.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// Rebuilds the smaller mip levels from what was just drawn; without it a texture drawn reduced
// would show the earlier image. It acts on the selected target, so it has to come before the
// target is changed.
void CXH3d::RenderToTexture() {
    quenda::seams::trace("CXH3d", "RenderToTexture");
    const quenda::RenderTarget* target = device_.renderTargets().find(device_.target());
    if (!target || !device_.drawing()) return;
    const quenda::Texture* image = device_.textures().find(target->texture);
    if (!image || !image->id) return;
    device_.makeCurrent();
    glBindTexture(GL_TEXTURE_2D, image->id);
    glGenerateMipmap(GL_TEXTURE_2D);
}

void CXH3d::DrawPoint(const POINTSTRUCT* point) {
    if (point && point->visible) device_.addPoint(*point);
}

void CXH3d::SetPointSize(float units) { device_.setPointSize(units); }
