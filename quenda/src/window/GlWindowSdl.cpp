#include "window/GlWindowSdl.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstring>

#include "InputEvents.h"
#include "quenda/Platform.h"
#include "window/SdlDriver.h"

namespace quenda {
namespace {

// SDL falls back to drivers that show nothing when no display answers; a
// user who did not ask for one of them would watch an invisible show.
bool drawsOnScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!drawsNowhere(driver)) return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && std::strstr(asked, driver) != nullptr;
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::create() { return std::make_unique<GlWindowSdl>(); }

bool GlWindow::contextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

GlWindowSdl::~GlWindowSdl() { release(); }

bool GlWindowSdl::open(const Settings& settings, std::string& error) {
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

    const char* title = settings.title ? settings.title : "";
    if (settings.foreignWindow) {
        SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
        window_ = SDL_CreateWindowFrom(settings.foreignWindow);
        owns_ = false;
    } else {
        Uint32 flags = SDL_WINDOW_OPENGL;
        if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        switch (settings.showCommand) {
            case SW_HIDE: flags |= SDL_WINDOW_HIDDEN; break;
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE: flags |= SDL_WINDOW_MINIMIZED; break;
            case SW_SHOWMAXIMIZED: flags |= SDL_WINDOW_MAXIMIZED; break;
            default: break;
        }
        const bool sized = settings.windowWidth > 0 && settings.windowHeight > 0;
        if (sized) flags |= SDL_WINDOW_RESIZABLE;
        window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   sized ? settings.windowWidth : settings.width,
                                   sized ? settings.windowHeight : settings.height, flags);
        owns_ = true;
    }
    if (!window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        release();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        release();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Frames follow the display: adaptive vsync where the driver has it (a late
    // frame tears instead of waiting a whole refresh), else plain vsync. A
    // refused swap interval only means frames are not paced by the display.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    const char* driver = SDL_GetCurrentVideoDriver();
    seen_ = !drawsNowhere(driver);
    // Under Wayland, with Mesa's software renderer at least, frames drawn
    // straight into the window never reached the compositor.
    direct_ = driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "offscreen") == 0);
    return true;
}

void GlWindowSdl::release() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_ && owns_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // The video subsystem stays up until the process ends: shutting it down
    // unloads the GL driver, and a later window would load it all again.
}

void GlWindowSdl::makeCurrent() {
    if (context_ && SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

void GlWindowSdl::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindowSdl::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

uintptr_t GlWindowSdl::nativeId() const {
    if (!window_) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        return static_cast<uintptr_t>(info.info.x11.window);
    }
    return SDL_GetWindowID(window_);
}

void GlWindowSdl::setTitle(const char* title) {
    if (window_ && owns_) SDL_SetWindowTitle(window_, title ? title : "");
}

std::string GlWindowSdl::title() const { return window_ ? SDL_GetWindowTitle(window_) : ""; }

void GlWindowSdl::setFullScreen(bool on, int width, int height) {
    if (!window_ || !owns_) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) SDL_SetWindowSize(window_, width, height);
}

bool GlWindowSdl::fullScreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void GlWindowSdl::setSize(int width, int height) {
    if (!window_ || !owns_) return;
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void GlWindowSdl::pump(const InputListener& listener, bool* pressed, int count, bool& closed) {
    if (!videoStarted_) return;
    SDL_Event event;
    InputEvent input;
    while (SDL_PollEvent(&event)) {
        if (listener && toInputEvent(event, input)) listener(input);
        if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.scancode < count) {
            pressed[event.key.keysym.scancode] = true;
        }
        if (event.type == SDL_QUIT) closed = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE && window_ &&
            event.window.windowID == SDL_GetWindowID(window_)) {
            closed = true;
        }
    }
}

void GlWindowSdl::waitForInput(int milliseconds) {
    if (videoStarted_) SDL_WaitEventTimeout(nullptr, milliseconds);
}

bool GlWindowSdl::keyDown(int scancode) const {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    return scancode >= 0 && scancode < count && keys[scancode];
}

}  // namespace quenda
