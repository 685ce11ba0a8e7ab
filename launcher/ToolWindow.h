#pragma once

class Fl_Window;

namespace Galvet {

// Asks the window manager to treat a shown window as a fixed dialog: a
// title and a close box, no minimise or maximise, no resizing.
void markAsToolWindow(Fl_Window& window);

}  // namespace Galvet
