#include "window/MessageBox.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "window/SdlDriver.h"

namespace quenda {
namespace {

// A box needs a display; with none (or a driver that draws nowhere) stderr
// is all the user gets.
bool displayReachable() {
    if (drawsNowhere(SDL_GetCurrentVideoDriver()) || drawsNowhere(std::getenv("SDL_VIDEODRIVER"))) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void showMessageBox(const char* text, const char* caption) {
    if (displayReachable()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

}  // namespace quenda
