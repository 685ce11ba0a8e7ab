/*
 * Runs one window with its GL context, the frame that is drawn and shown, and a queue of
 * camera-facing point quads. Draws obtain the renderer from beginDraw(), which binds the current
 * target and first draws the queued points, so the order of drawing holds. present() draws the
 * points left over, returns the target to the frame and shows it or finishes it into a texture.
 * Settings live in fields and are handed to each newly built frame, so they may be set before
 * open().
 */
#include "Device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gl/GlFrame.h"
#include "quenda/Mesh.h"
#include "SeamsDetail.h"

namespace quenda {
namespace {

// `layers` is left out on purpose: it grows with each merged copy, and comparing it would stop a
// third copy from matching.
bool sameQuad(const ColoredVertex* a, const ColoredVertex* b) {
    for (int i = 0; i < 4; ++i) {
        const ColoredVertex& p = a[i];
        const ColoredVertex& q = b[i];
        if (p.x != q.x || p.y != q.y || p.z != q.z || p.u != q.u || p.v != q.v || p.r != q.r || p.g != q.g ||
            p.b != q.b || p.a != q.a) {
            return false;
        }
    }
    return true;
}

}  // namespace


Device::Device() = default;

Device::~Device() { close(); }

bool Device::open(int width, int height, const char* title, const void* foreignWindow, bool fullScreen,
                  int showCommand, int vsync, std::string& error) {
    // Tested before anything changes, so a refused size leaves an open window and its frame as
    // they were.
    if (width <= 0 || height <= 0) {
        error = "the screen size " + std::to_string(width) + "x" + std::to_string(height) + " is not usable";
        return false;
    }
    if (hasGl_) {
        // A second graphics mode reuses the window and its context, so the
        // textures and objects made so far stay valid.
        window_->setFullScreen(fullScreen, width, height);
        window_->setTitle(title);
        width_ = width;
        height_ = height;
        rebuildFrame();
        return true;
    }
    if (!window_) window_ = GlWindow::create();
    GlWindow::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.title = title;
    settings.foreignWindow = foreignWindow;
    settings.fullScreen = fullScreen;
    settings.showCommand = showCommand;
    settings.vsync = vsync != 0;
    // Both are 0 unless setWindowSize() was called before the window opened.
    settings.windowWidth = openWidth_;
    settings.windowHeight = openHeight_;
    if (!window_->open(settings, error)) return false;
    // Must be set before rebuildFrame(), which does nothing without GL; the size must be there
    // too, as the frame is made from it.
    hasGl_ = true;
    width_ = width;
    height_ = height;
    closed_ = false;
    rebuildFrame();
    return true;
}

uintptr_t Device::nativeWindowId() const { return hasGl_ ? window_->nativeId() : 0; }

// The GL context that made these objects has to be current, which Device::close() sees to before
// it clears the pool.
RenderTarget::~RenderTarget() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (depth) glDeleteRenderbuffers(1, &depth);
}

void Device::close() {
    // GL objects go while their own context is current.
    makeCurrent();
    renderTargets_.clear();
    textures_.clear();
    renderer_.reset();
    frame_.reset();
    // The window goes after all GL objects, since their deletion needs its context.
    window_.reset();
    hasGl_ = false;
}

void Device::setAntialias(bool on) {
    // An unchanged value keeps the present frame; a change replaces the frame and loses what was
    // drawn in it.
    if (antialias_ == on && frame_) return;
    antialias_ = on;
    if (hasGl()) rebuildFrame();
}

void Device::rebuildFrame() {
    if (!hasGl()) return;
    makeCurrent();
    Antialiasing method = Antialiasing::Off;
    if (antialias_) {
        // Multisampling costs a renderer that draws with the CPU more than
        // the drawing itself.
        switch (seams::detail::antialiasMethod()) {
            case seams::AntialiasMethod::Multisample: method = Antialiasing::Multisample; break;
            case seams::AntialiasMethod::Filter: method = Antialiasing::Filter; break;
            default: method = softwareRenderer() ? Antialiasing::Filter : Antialiasing::Multisample; break;
        }
    }
    frame_ = std::make_unique<GlFrame>(width_, height_, method);
    // A new frame knows none of the device's settings, so they are handed over after each rebuild.
    frame_->setClearColor(clearColor_);
    frame_->setWindowSeen(window_->seen());
    updateDirect();
}

// Each setter involved and rebuildFrame() end here, so the settings may change in any order. One
// objection is enough to turn direct drawing off. The window exists whenever the frame does.
void Device::updateDirect() {
    if (frame_) {
        frame_->setDirect(drawIntoWindow_ && window_->takesDirectFrames() && !frameCopied_ && !presentToTexture_);
    }
}

void Device::setPresentToTexture(bool on) {
    presentToTexture_ = on;
    updateDirect();
}

void Device::setDrawIntoWindow(bool on) {
    drawIntoWindow_ = on;
    updateDirect();
}

void Device::setFrameCopied(bool on) {
    frameCopied_ = on;
    updateDirect();
}

void Device::setClearColor(uint32_t rgb) {
    clearColor_ = rgb;
    // Without a frame the colour is only kept; rebuildFrame() passes it on later.
    if (!frame_) return;
    makeCurrent();
    frame_->setClearColor(rgb);
    frame_->clear();
}

void Device::present() {
    // Both counters advance even without GL, so frames can be counted before a window is open.
    ++framesPresented_;
    ++frameSerial_;
    // The queued points belong to the current target and have to be drawn before it is set back to
    // the frame.
    if (!points_.empty() && bindTarget()) flushPoints();
    target_ = 0;
    if (!hasGl() || !frame_) return;
    makeCurrent();
    if (presentToTexture_) {
        finished_ = frame_->finish(globalAlpha_ / 255.0f);
        // Unbinds the frame's own buffers, so that what the host draws next goes to the default
        // framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    // A window with no drawable area gets no picture but is still swapped.
    if (w > 0 && h > 0) frame_->present(w, h, globalAlpha_ / 255.0f);
    window_->swap();
}

void Device::swapWindow() {
    if (!hasGl_) return;
    makeCurrent();
    window_->swap();
}

void Device::setWindowSize(int width, int height) {
    if (!hasGl_) {
        openWidth_ = width;
        openHeight_ = height;
        return;
    }
    window_->setSize(width, height);
}

void Device::windowSize(int& width, int& height) const {
    width = height = 0;
    if (hasGl_) window_->drawableSize(width, height);
}

void Device::discardFrame() {
    ++frameSerial_;
    // Queued points are dropped, not drawn, as they belong to the frame being thrown away.
    points_.clear();
    target_ = 0;
    if (frame_) frame_->discard();
}

// Returns these fields to the values they are declared with. Lighting, bilinear filtering,
// antialiasing and the clear colour are kept.
void Device::resetDrawingState() {
    ++resets_;
    camera_ = Camera();
    globalAlpha_ = 255;
    alphaType_ = 1;
    flatShading_ = false;
    pointSize_ = 10.0f;
    target_ = 0;
}

bool Device::readFrame(std::vector<uint8_t>& rgba) {
    // On false `rgba` is left untouched.
    if (!frame_ || framesPresented_ == 0 || !frame_->presentedReadable()) return false;
    makeCurrent();
    frame_->read(rgba);
    return true;
}

void Device::setTitle(const char* title) {
    if (hasGl_) window_->setTitle(title);
}

void Device::setFullScreen(bool on) {
    if (hasGl_) window_->setFullScreen(on, width_, height_);
}

std::string Device::title() const { return hasGl_ ? window_->title() : ""; }

bool Device::fullScreen() const { return hasGl_ && window_->fullScreen(); }

void Device::waitForInput(int milliseconds) {
    if (window_) window_->waitForInput(milliseconds);
}

bool Device::pump() {
    seams::detail::notePump();
    // Cleared on each pump, so pressed() is true only for keys that went down in the latest one,
    // while keyDown() asks the window for the present state.
    std::fill(std::begin(pressed_), std::end(pressed_), false);
    // A window that did not open still hands on what its system says.
    if (window_) window_->pump(listener_, pressed_, kScancodes, closed_);
    // Once set, the flag makes each later pump return false too, until keepOpen() clears it.
    return !closed_;
}

}  // namespace quenda

namespace quenda {

void Device::setTarget(uint32_t renderTarget) {
    // Points do not record their target, so those waiting are drawn into the old one first.
    if (!points_.empty() && bindTarget()) flushPoints();
    // An unknown handle selects the frame.
    target_ = renderTargets_.find(renderTarget) ? renderTarget : 0;
}

void Device::addPoint(const POINTSTRUCT& point) {
    if (!hasGl() || skipping_) return;
    // One flush is one draw call with one texture and one blend, so a point that differs in either
    // ends the batch.
    if (!points_.empty() && (point.texture != pointTexture_ || point.blend != pointBlend_)) {
        if (bindTarget()) flushPoints();
    }
    pointTexture_ = point.texture;
    pointBlend_ = point.blend;
    // The square lies in the camera's own right and up directions.
    const glm::mat4& view = camera_.view();
    // glm stores matrices by column, so view[0][0], view[1][0], view[2][0] is the first row: the
    // camera's right in world space. The second row is its up.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    const float half = 0.5f * point.size * pointSize_;
    // A full turn is 512 units: an angle of 128 is a quarter turn, which makes `u` point up and
    // `v` point left.
    const double a = point.angle * (2.0 * 3.14159265358979323846 / 512.0);
    const glm::vec3 u = (right * static_cast<float>(std::cos(a)) + up * static_cast<float>(std::sin(a))) * half;
    const glm::vec3 v = (up * static_cast<float>(std::cos(a)) - right * static_cast<float>(std::sin(a))) * half;
    const glm::vec3 c(point.position.x, point.position.y, point.position.z);
    float r = 1, g = 1, b = 1, alpha = 1;
    // A colour of 0 means opaque white. Others are read as alpha, red, green, blue from the top
    // byte: 0x80FF0000 is red at 128/255, about half opaque.
    if (point.color != 0) {
        alpha = ((point.color >> 24) & 0xFF) / 255.0f;
        r = ((point.color >> 16) & 0xFF) / 255.0f;
        g = ((point.color >> 8) & 0xFF) / 255.0f;
        b = (point.color & 0xFF) / 255.0f;
    }
    // Top left, top right, bottom right, bottom left at angle 0, in step with the texture
    // coordinates below.
    const glm::vec3 corners[4] = {c - u + v, c + u + v, c + u - v, c - u - v};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ColoredVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = ColoredVertex{corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1], r, g, b, alpha, 1.0f};
    }
    // The points of a particle system lie on one another. An opaque or
    // blended point on top of its own copy is drawn as one quad with the
    // coverage of both, for the fragments of one; added points are not
    // (each adds light).
    if (point.blend != 2 && points_.size() >= 4 && sameQuad(&points_[points_.size() - 4], quad)) {
        // Only the last quad is compared, so copies merge when they arrive in a row: A, A, A gives
        // one quad with 3 layers, A, B, A gives three quads.
        for (size_t i = points_.size() - 4; i < points_.size(); ++i) points_[i].layers += 1.0f;
        return;
    }
    points_.insert(points_.end(), quad, quad + 4);
}

void Device::flushPoints() {
    // The caller binds the target first; this method only draws into what is bound.
    if (points_.empty()) return;
    if (!renderer_) renderer_ = std::make_unique<Renderer>();
    // The camera is read at the flush, while the corners were laid out with the camera of each
    // addPoint() call.
    DrawState state = sceneState();
    state.alphaType = pointBlend_;
    // A blended point is shaped by its texture's alpha: a soft dot, not a square.
    const uint32_t operation = pointBlend_ == 0 ? TEXMOD_NONE : TEXMOD_ALPHATEXT;
    renderer_->drawQuads(points_.data(), points_.size(), &textures_, pointTexture_, operation, state, true);
    points_.clear();
}

void Device::makeCurrent() const {
    if (hasGl_) window_->makeCurrent();
}

bool Device::bindTarget(bool covers) {
    if (!hasGl() || !frame_ || skipping_) return false;
    makeCurrent();
    RenderTarget* rt = renderTargets_.find(target_);
    // A target that is gone from the pool or has no framebuffer falls back to the frame.
    if (rt && rt->framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, rt->framebuffer);
        glViewport(0, 0, rt->width, rt->height);
    } else {
        frame_->bindScene(covers);
    }
    return true;
}

Renderer* Device::beginDraw(bool covers) {
    // With points waiting, the covering draw is not the first one: the points would land on a
    // frame not yet cleared, so the promise is withheld.
    if (!bindTarget(covers && points_.empty())) return nullptr;
    if (!renderer_) renderer_ = std::make_unique<Renderer>();
    // Comes after the binding, which it needs, and before the renderer is handed out, so earlier
    // points lie beneath the new draw.
    flushPoints();
    return renderer_.get();
}

// Makes the same choice as bindTarget() without binding anything; 0 when there is no frame.
GLuint Device::targetFramebuffer() const {
    const RenderTarget* rt = renderTargets_.find(target_);
    if (rt && rt->framebuffer) return rt->framebuffer;
    return frame_ ? frame_->drawFramebuffer() : 0;
}

void Device::targetSize(int& width, int& height) const {
    width = width_;
    height = height_;
    if (const RenderTarget* rt = renderTargets_.find(target_)) {
        width = rt->width;
        height = rt->height;
    }
}

DrawState Device::sceneState() const {
    DrawState s;
    int w = 0, h = 0;
    targetSize(w, h);
    // The shape follows the current target, not the screen: 640x480 gives about 1.33. A height of
    // 0 gives 1 instead of a division by zero.
    const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
    s.view = camera_.view();
    s.projection = camera_.projection(aspect);
    s.eye = camera_.eye();
    s.lighting = lighting_ != 0;
    s.flat = flatShading_;
    s.bilinear = bilinear_;
    s.globalAlpha = globalAlpha_ / 255.0f;
    s.alphaType = alphaType_;
    return s;
}

DrawState Device::screenState() const {
    DrawState s;
    // Pixels of the configured screen, origin at the top left, y down.
    const float w = width_ > 0 ? static_cast<float>(width_) : 1.0f;
    const float h = height_ > 0 ? static_cast<float>(height_) : 1.0f;
    s.projection = glm::mat4(1.0f);
    // On a 640x480 screen x = 320 maps to 0, y = 0 to 1 and y = 480 to -1. The screen's size is
    // used even for a render target, so the full screen is scaled onto it.
    s.projection[0][0] = 2.0f / w;
    s.projection[1][1] = -2.0f / h;
    s.projection[3][0] = -1.0f;
    s.projection[3][1] = 1.0f;
    s.eye = glm::vec3(0.0f, 0.0f, -1.0f);
    s.lighting = false;
    s.bilinear = bilinear_;
    s.globalAlpha = globalAlpha_ / 255.0f;
    s.alphaType = alphaType_;
    return s;
}

}  // namespace quenda
