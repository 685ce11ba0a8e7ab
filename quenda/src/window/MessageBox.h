// A message for the user on screen, where the platform can show one: a box
// on the desktop when a display is reachable, the page in the browser.
// stderr gets every message anyway.
#pragma once

namespace quenda {

void showMessageBox(const char* text, const char* caption);

}  // namespace quenda
