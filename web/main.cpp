// The browser's player: `main SHOW [--no-music]`, called by the page once
// the show is in the browser's memory.
#include <emscripten.h>

#include <cstring>

#include "WebPlayer.h"

namespace {

// Lives as long as the page: frames run after main has returned.
WebPlayer* player = nullptr;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE float vestara_web_shown_time() { return player ? player->shownTime() : -1.0f; }

// The picture at `seconds`, RGBA at the show's size; its size in `size` (two ints).
EMSCRIPTEN_KEEPALIVE const uint8_t* vestara_web_frame_at(float seconds, int* size) {
    size[0] = size[1] = 0;
    return player ? player->frameAt(seconds, size[0], size[1]) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void vestara_web_hold(float seconds) {
    if (player) player->holdAt(seconds);
}

}  // extern "C"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const bool music = !(argc > 2 && std::strcmp(argv[2], "--no-music") == 0);
    player = new WebPlayer();
    if (!player->open(argv[1], music)) return 1;
    player->play();
    return 0;
}
