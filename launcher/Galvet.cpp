// The launcher: a dialog in which the user sets up the show, then plays it.
#include <FL/Fl.H>

#include "Form1.h"

int main() {
    // Linux has no show command to pass on; the window opens normally.
    Galvet::Form1 form(nullptr, SW_SHOWNORMAL);
    form.show();
    Fl::run();
    return 0;
}
