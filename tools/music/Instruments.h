// The shows' instruments, synthesized: drums, cymbals and pitched voices.
// Everything is computed, so the same program writes the same bytes.
#pragma once

#include "XmWriter.h"

namespace music {

Instrument kick();
Instrument snare();
Instrument hat();
Instrument bass();
Instrument lead();
Instrument pad();
// For the showcase: a clap, a long crash on the downbeats, a plucked voice
// for arpeggios, a wide detuned lead and a sub bass.
Instrument clap();
Instrument crash();
Instrument pluck();
Instrument wideLead();
Instrument sub();

}  // namespace music
