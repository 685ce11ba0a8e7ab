// The browser's names of the keys (KeyboardEvent.code: "KeyA", "ArrowLeft")
// as the USB scancodes the engine counts keys by.
#pragma once

namespace quenda {

// 0 for a name of no key we know.
int scancodeOfDomCode(const char* code);

}  // namespace quenda
