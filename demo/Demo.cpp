// The minimal player: plays the show in the working directory and exits.
#include "core/Vestara.h"

int main() {
    Vestara demo(nullptr, SW_SHOWNORMAL, nullptr);
    demo.loadXOptions("options.xml");
    demo.loadVestaraTree("script\\demo.zrk");
    demo.playDemo();
    return 0;
}
