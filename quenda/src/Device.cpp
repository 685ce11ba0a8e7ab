#include "Device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gl/GlFrame.h"
#include "quenda/Mesh.h"
#include "quenda/Platform.h"
#include "InputEvents.h"
#include "SeamsDetail.h"

namespace quenda {
namespace {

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

// SDL falls back to drivers that show nothing when no display answers; a
// user who did not ask for one of them would watch an invisible show.
bool drawsOnScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && std::strstr(asked, driver) != nullptr;
}

}  // namespace


Device::Device() = default;

Device::~Device() { close(); }

bool Device::open(int width, int height, const char* title, const void* foreignWindow, bool fullScreen,
                  int showCommand, int vsync, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the screen size " + std::to_string(width) + "x" + std::to_string(height) + " is not usable";
        return false;
    }
    if (window_) {
        // A second graphics mode reuses the window and its context, so the
        // textures and objects made so far stay valid.
        if (ownsWindow_) {
            SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            if (!fullScreen) SDL_SetWindowSize(window_, width, height);
            SDL_SetWindowTitle(window_, title ? title : "");
        }
        width_ = width;
        height_ = height;
        rebuildFrame();
        return true;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display reachable (") + SDL_GetError() + ")";
        return false;
    }
    videoStarted_ = true;
    if (!drawsOnScreen()) {
        error = "no display reachable (set DISPLAY to an X server, or ask SDL for the offscreen driver)";
        return false;
    }
    // Held for the rest of the process, like the video subsystem: the GL
    // driver is loaded once, not again for every window.
    static const bool glLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLibraryHeld;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // As deep as the frame target's, for frames drawn straight into the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    if (foreignWindow) {
        SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
        window_ = SDL_CreateWindowFrom(foreignWindow);
        ownsWindow_ = false;
    } else {
        Uint32 flags = SDL_WINDOW_OPENGL;
        if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        switch (showCommand) {
            case SW_HIDE: flags |= SDL_WINDOW_HIDDEN; break;
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE: flags |= SDL_WINDOW_MINIMIZED; break;
            case SW_SHOWMAXIMIZED: flags |= SDL_WINDOW_MAXIMIZED; break;
            default: break;
        }
        if (openWidth_ > 0 && openHeight_ > 0) flags |= SDL_WINDOW_RESIZABLE;
        window_ = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   openWidth_ > 0 ? openWidth_ : width, openHeight_ > 0 ? openHeight_ : height, flags);
        ownsWindow_ = true;
    }
    if (!window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        releaseWindow();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        releaseWindow();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Frames follow the display: adaptive vsync where the driver has it (a late
    // frame tears instead of waiting a whole refresh), else plain vsync. A
    // refused swap interval only means frames are not paced by the display.
    if (vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    width_ = width;
    height_ = height;
    closed_ = false;
    const char* driver = SDL_GetCurrentVideoDriver();
    windowSeen_ = !driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0);
    // Under Wayland, with Mesa's software renderer at least, frames drawn
    // straight into the window never reached the compositor.
    directDriver_ = driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "offscreen") == 0);
    rebuildFrame();
    return true;
}

uintptr_t Device::nativeWindowId() const {
    if (!window_) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        return static_cast<uintptr_t>(info.info.x11.window);
    }
    return SDL_GetWindowID(window_);
}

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
    releaseWindow();
}

void Device::releaseWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_ && ownsWindow_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // The video subsystem stays up until the process ends: shutting it down
    // unloads the GL driver, and a later window would load it all again.
}

void Device::setAntialias(bool on) {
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
    frame_->setClearColor(clearColor_);
    frame_->setWindowSeen(windowSeen_);
    updateDirect();
}

void Device::updateDirect() {
    if (frame_) frame_->setDirect(drawIntoWindow_ && directDriver_ && !frameCopied_ && !presentToTexture_);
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
    if (!frame_) return;
    makeCurrent();
    frame_->setClearColor(rgb);
    frame_->clear();
}

void Device::present() {
    ++framesPresented_;
    ++frameSerial_;
    if (!points_.empty() && bindTarget()) flushPoints();
    target_ = 0;
    if (!hasGl() || !frame_) return;
    makeCurrent();
    if (presentToTexture_) {
        finished_ = frame_->finish(globalAlpha_ / 255.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w > 0 && h > 0) frame_->present(w, h, globalAlpha_ / 255.0f);
    SDL_GL_SwapWindow(window_);
}

void Device::swapWindow() {
    if (!window_) return;
    makeCurrent();
    SDL_GL_SwapWindow(window_);
}

void Device::setWindowSize(int width, int height) {
    if (!window_) {
        openWidth_ = width;
        openHeight_ = height;
        return;
    }
    if (!ownsWindow_) return;
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Device::windowSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Device::discardFrame() {
    ++frameSerial_;
    points_.clear();
    target_ = 0;
    if (frame_) frame_->discard();
}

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
    if (!frame_ || framesPresented_ == 0 || !frame_->presentedReadable()) return false;
    makeCurrent();
    frame_->read(rgba);
    return true;
}

void Device::setTitle(const char* title) {
    if (window_ && ownsWindow_) SDL_SetWindowTitle(window_, title ? title : "");
}

void Device::setFullScreen(bool on) {
    if (!window_ || !ownsWindow_) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) SDL_SetWindowSize(window_, width_, height_);
}

std::string Device::title() const { return window_ ? SDL_GetWindowTitle(window_) : ""; }

bool Device::fullScreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Device::waitForInput(int milliseconds) {
    if (videoStarted_) SDL_WaitEventTimeout(nullptr, milliseconds);
}

bool Device::pump() {
    seams::detail::notePump();
    std::fill(std::begin(pressed_), std::end(pressed_), false);
    if (!videoStarted_) return !closed_;
    SDL_Event event;
    InputEvent input;
    while (SDL_PollEvent(&event)) {
        if (listener_ && toInputEvent(event, input)) listener_(input);
        if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.scancode < kScancodes) {
            pressed_[event.key.keysym.scancode] = true;
        }
        if (event.type == SDL_QUIT) closed_ = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE && window_ &&
            event.window.windowID == SDL_GetWindowID(window_)) {
            closed_ = true;
        }
    }
    return !closed_;
}

}  // namespace quenda

namespace quenda {

void Device::setTarget(uint32_t renderTarget) {
    if (!points_.empty() && bindTarget()) flushPoints();
    target_ = renderTargets_.find(renderTarget) ? renderTarget : 0;
}

void Device::addPoint(const POINTSTRUCT& point) {
    if (!hasGl() || skipping_) return;
    if (!points_.empty() && (point.texture != pointTexture_ || point.blend != pointBlend_)) {
        if (bindTarget()) flushPoints();
    }
    pointTexture_ = point.texture;
    pointBlend_ = point.blend;
    // The square lies in the camera's own right and up directions.
    const glm::mat4& view = camera_.view();
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    const float half = 0.5f * point.size * pointSize_;
    const double a = point.angle * (2.0 * 3.14159265358979323846 / 512.0);
    const glm::vec3 u = (right * static_cast<float>(std::cos(a)) + up * static_cast<float>(std::sin(a))) * half;
    const glm::vec3 v = (up * static_cast<float>(std::cos(a)) - right * static_cast<float>(std::sin(a))) * half;
    const glm::vec3 c(point.position.x, point.position.y, point.position.z);
    float r = 1, g = 1, b = 1, alpha = 1;
    if (point.color != 0) {
        alpha = ((point.color >> 24) & 0xFF) / 255.0f;
        r = ((point.color >> 16) & 0xFF) / 255.0f;
        g = ((point.color >> 8) & 0xFF) / 255.0f;
        b = (point.color & 0xFF) / 255.0f;
    }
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
        for (size_t i = points_.size() - 4; i < points_.size(); ++i) points_[i].layers += 1.0f;
        return;
    }
    points_.insert(points_.end(), quad, quad + 4);
}

void Device::flushPoints() {
    if (points_.empty()) return;
    if (!renderer_) renderer_ = std::make_unique<Renderer>();
    DrawState state = sceneState();
    state.alphaType = pointBlend_;
    // A blended point is shaped by its texture's alpha: a soft dot, not a square.
    const uint32_t operation = pointBlend_ == 0 ? TEXMOD_NONE : TEXMOD_ALPHATEXT;
    renderer_->drawQuads(points_.data(), points_.size(), &textures_, pointTexture_, operation, state, true);
    points_.clear();
}

void Device::makeCurrent() const {
    if (context_ && SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

bool Device::bindTarget(bool covers) {
    if (!hasGl() || !frame_ || skipping_) return false;
    makeCurrent();
    RenderTarget* rt = renderTargets_.find(target_);
    if (rt && rt->framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, rt->framebuffer);
        glViewport(0, 0, rt->width, rt->height);
    } else {
        frame_->bindScene(covers);
    }
    return true;
}

Renderer* Device::beginDraw(bool covers) {
    if (!bindTarget(covers && points_.empty())) return nullptr;
    if (!renderer_) renderer_ = std::make_unique<Renderer>();
    flushPoints();
    return renderer_.get();
}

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
