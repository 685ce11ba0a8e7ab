// A show opened to be drawn without a window on screen and without sound:
// its frames are read back and its music is rendered offline.
#pragma once

#include <string>

#include "ShowSession.h"

// Opens the session's window offscreen and loads the script; false with
// the reason (one line) in `error`.
bool openOffscreen(ShowSession& session, ShowOverrides overrides, std::string& error);
