// The window system's events as the engine hands them to a host.
#pragma once

#include <SDL2/SDL.h>

#include "quenda/Input.h"

namespace quenda {

// False for an event a host's interface has no use for.
bool toInputEvent(const SDL_Event& from, InputEvent& to);

}  // namespace quenda
