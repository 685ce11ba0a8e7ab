// What the modules ask of the test seams.
#pragma once

#include <cstdint>
#include <string>

#include "quenda/Seams.h"

namespace quenda {
namespace seams {
namespace detail {

void notePump();
// True (with the time) while the fake clock is in use.
bool fakeTicks(uint32_t& now);
bool fakeMicros(uint64_t& now);
// The paced output's record while the paced output is on, else null.
PacedAudio* pacedAudio();
// True (with the state) while keys are scripted.
bool scriptedKey(int vk, bool& down);
// The antialiasing method a test asked for, else Chosen.
AntialiasMethod antialiasMethod();
// The same as of the pump before the last.
bool scriptedKeyBefore(int vk, bool& down);
// True when a handler took the message instead of the screen; status is 0
// for a message that is not fatal.
bool handleMessage(const std::string& text, const std::string& caption, int status);

}  // namespace detail
}  // namespace seams
}  // namespace quenda
