#include <emscripten.h>

#include "quenda/MainLoop.h"

namespace quenda {
namespace {

void step(void* loop) {
    auto* frame = static_cast<std::function<bool()>*>(loop);
    if ((*frame)()) return;
    emscripten_cancel_main_loop();
    delete frame;
}

}  // namespace

void runMainLoop(std::function<bool()> frame) {
    // Paced by the browser's animation frames, as vsync paces the desktop's.
    emscripten_set_main_loop_arg(step, new std::function<bool()>(std::move(frame)), 0, 0);
}

}  // namespace quenda
