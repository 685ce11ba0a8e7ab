#include "OffscreenShow.h"

#include <cstdlib>

#include "core/Vestara.h"
#include "quenda/Quenda.h"

bool openOffscreen(ShowSession& session, ShowOverrides overrides, std::string& error) {
    // SDL's offscreen driver draws with real OpenGL and needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Before the soundtrack loads: it would open the sound card.
    session.player().getQuenda()->Audio()->SetOffline();
    overrides.fullScreen = 0;
    return session.open(overrides, error) && session.load(error);
}
