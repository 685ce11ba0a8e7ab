// The platform's default sound output, started paused: SDL's on the desktop,
// Web Audio in the browser.
#pragma once

#include <memory>
#include <string>

#include "AudioOutput.h"

namespace quenda {

class Mixer;

// Null, with the reason in `error`, where no sound output opens.
std::unique_ptr<AudioOutput> openSoundOutput(Mixer& mixer, std::string& error);

}  // namespace quenda
