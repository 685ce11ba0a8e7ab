// The sample show's instruments, synthesized: three drums and three pitched
// voices. Everything is computed, so the same program writes the same bytes.
#pragma once

#include "XmWriter.h"

namespace music {

Instrument kick();
Instrument snare();
Instrument hat();
Instrument bass();
Instrument lead();
Instrument pad();

}  // namespace music
