/*
 * Brings messages to the user and ends the process on fatal ones. A message is offered to the seam
 * handler first; if that does not take it, it goes to stderr and, where a display is reachable, to
 * a message box. While a Catching object lives on the calling thread, a fatal message becomes a
 * Failure exception instead, before the handler or the exit is reached.
 */
#include "quenda/CXDebug.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SeamsDetail.h"

namespace {

// A count, not a flag, so Catching scopes can nest: when the inner of two ends, 1 remains and
// failures still throw.
thread_local int catching = 0;

// A box needs a display; with none (or a driver that draws nowhere) stderr
// is all the user gets.
bool displayReachable() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (forced && (std::strcmp(forced, "offscreen") == 0 || std::strcmp(forced, "dummy") == 0)) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

void show(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    if (displayReachable()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

}  // namespace

CXDebug::Catching::Catching() { ++catching; }
CXDebug::Catching::~Catching() { --catching; }

void CXDebug::ShowMessageAndExit(const char* text, const char* caption) { Fatal(text, caption, 1); }

void CXDebug::ShowMessage(const char* text, const char* caption) {
    if (quenda::seams::detail::handleMessage(text, caption, 0)) return;
    show(text, caption);
}

void CXDebug::Fatal(const char* text, const char* caption, int status) {
    // A fatal end is never reported as success.
    if (status == 0) status = 1;
    if (catching > 0) throw Failure(text, caption);
    if (!quenda::seams::detail::handleMessage(text, caption, status)) show(text, caption);
    std::exit(status);
}
