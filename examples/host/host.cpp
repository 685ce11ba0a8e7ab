// A host program that embeds the Vestara player: it plays the show of the
// folder it is given in a window of its own size and title.
//
//   host SHOW-FOLDER
#include <core/Vestara.h>
#include <core/XOptions.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SHOW-FOLDER\n", argv[0]);
        return 2;
    }
    // The show's files are named relative to its folder.
    if (chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    Vestara player(nullptr, SW_SHOWNORMAL, nullptr);
    // Reads options.xml without opening the window, so that the host can
    // change the options first; a problem in the show ends the process with
    // a message.
    player.loadXOptionsNoCreateWindow("options.xml");
    XOptions* options = player.getXOptions();
    options->title = "Vestara host example";
    options->fullScreen = false;
    options->SetXOptions(nullptr, SW_SHOWNORMAL);
    player.loadVestaraTree("script/demo.zrk");
    player.playDemo();
    std::printf("played %s\n", argv[1]);
    return 0;
}
