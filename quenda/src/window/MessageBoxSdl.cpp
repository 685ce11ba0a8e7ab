#include "window/MessageBox.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace quenda {
namespace {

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

}  // namespace

void showMessageBox(const char* text, const char* caption) {
    if (displayReachable()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

}  // namespace quenda
