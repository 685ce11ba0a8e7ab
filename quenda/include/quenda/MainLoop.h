// The frame loop as the platform runs it.
#pragma once

#include <functional>

namespace quenda {

// Calls `frame` for each frame until it returns false. On the desktop the
// loop runs here and returns at its end. In the browser frames come with
// the page's animation frames, after this returns at once: what `frame`
// uses must outlive the call.
void runMainLoop(std::function<bool()> frame);

}  // namespace quenda
