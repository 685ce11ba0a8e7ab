/*
 * Calls the frame function back to back until it returns false.
 */
#include "quenda/MainLoop.h"

namespace quenda {

void runMainLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

}  // namespace quenda
