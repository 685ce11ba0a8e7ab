/*
 * Turns the ticks passed so far into frames due and advances the mixer by the difference; counting
 * from the running total keeps rounding from adding up.
 */
#include "SilentOutput.h"

#include "Mixer.h"
#include "quenda/CXAudio.h"
#include "quenda/Ticks.h"

namespace quenda {

SilentOutput::SilentOutput(Mixer& mixer) : mixer_(mixer), lastTick_(GetTickCount()) {}

void SilentOutput::update() {
    const uint32_t now = GetTickCount();
    elapsedMs_ += static_cast<uint32_t>(now - lastTick_);  // the counter wraps
    lastTick_ = now;
    const uint64_t due = elapsedMs_ * XAUDIO_RATE / 1000;
    mixer_.advance(due - frames_);
    frames_ = due;
}

}  // namespace quenda
