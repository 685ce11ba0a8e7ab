// The minimal player: plays the show in the working directory and exits.
#include <cstdio>
#include <cstring>

#include "core/Vestara.h"

namespace {

void printUsage(const char* program) {
    const char* slash = std::strrchr(program, '/');
    const char* name = slash ? slash + 1 : program;
    std::printf(
        "usage: %s [--help]\n"
        "\n"
        "Plays the show of the working directory (options.xml and script/demo.zrk there) to its end,\n"
        "in a window or full screen as options.xml says, in time with its music.\n"
        "Escape quits; the left and right arrow keys move the show back and forth.\n"
        "\n"
        "The sample show is in %s: run %s there, or in a copy of it.\n",
        name, VESTARA_SAMPLE_SHOW, name);
}

}  // namespace

int main(int argc, char** argv) {
    // --help is the one argument the player reads; without it, it runs as always.
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        printUsage(argv[0]);
        return 0;
    }
    Vestara demo(nullptr, SW_SHOWNORMAL, nullptr);
    demo.loadXOptions("options.xml");
    demo.loadVestaraTree("script\\demo.zrk");
    demo.playDemo();
    return 0;
}
