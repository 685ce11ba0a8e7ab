// The launcher: a dialog in which the user sets up the show, then plays it.
#include <FL/Fl.H>

#include <cstdio>
#include <cstring>

#include "Form1.h"

namespace {

void printUsage(const char* program) {
    const char* slash = std::strrchr(program, '/');
    const char* name = slash ? slash + 1 : program;
    std::printf(
        "usage: %s [--help]\n"
        "\n"
        "Opens the launcher of the show of the working directory (options.xml, script/demo.zrk and the\n"
        "preview capture.jpg there): pick the screen resolution and the quality, then Start plays the show.\n"
        "In the show, Escape quits and the left and right arrow keys move it back and forth.\n"
        "The launcher is an X11 window (on a Wayland desktop it runs through Xwayland).\n"
        "\n"
        "The sample show is in %s: run %s there, or in a copy of it.\n",
        name, VESTARA_SAMPLE_SHOW, name);
}

}  // namespace

int main(int argc, char** argv) {
    // --help is the one argument the launcher reads; without it, it runs as always.
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        printUsage(argv[0]);
        return 0;
    }
    // Linux has no show command to pass on; the window opens normally.
    Galvet::Form1 form(nullptr, SW_SHOWNORMAL);
    form.show();
    Fl::run();
    return 0;
}
