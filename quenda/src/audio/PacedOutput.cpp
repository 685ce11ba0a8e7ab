/*
 * Pulls each buffer from the mixer once its due time has passed and appends it to the record;
 * start() sets the time the due times count from.
 */
#include "PacedOutput.h"

#include <cmath>

#include "Mixer.h"
#include "quenda/CXAudio.h"
#include "quenda/Ticks.h"

namespace quenda {

void PacedOutput::start() {
    started_ = true;
    buffers_ = 0;
    record_.startMicros = TickMicros();
    record_.frames.clear();
}

void PacedOutput::update() {
    if (!started_) return;
    const double period = kFrames * 1e6 / (XAUDIO_RATE * record_.speed);
    const uint64_t now = TickMicros();
    for (;;) {
        // Counted from the start, so rounding does not build up over many buffers.
        const uint64_t due = record_.startMicros + static_cast<uint64_t>(std::llround(buffers_ * period));
        if (due > now) break;
        mixer_.mix(buffer_, kFrames, due);
        record_.frames.insert(record_.frames.end(), buffer_, buffer_ + 2 * kFrames);
        ++buffers_;
    }
}

}  // namespace quenda
