// A sound output for tests: it takes the mix a buffer at a time at a chosen
// pace of the (fake) clock, as a sound card whose clock runs fast or slow
// would, and keeps what it took.
#pragma once

#include <cstdint>

#include "AudioOutput.h"
#include "quenda/Seams.h"

namespace quenda {

class Mixer;

class PacedOutput : public AudioOutput {
public:
    PacedOutput(Mixer& mixer, seams::PacedAudio& record) : mixer_(mixer), record_(record) {}
    void start() override;
    // Takes every buffer that is due by now, each at the moment it was due.
    void update() override;

    static constexpr uint32_t kFrames = 1024;

private:
    Mixer& mixer_;
    seams::PacedAudio& record_;
    bool started_ = false;
    uint64_t buffers_ = 0;
    float buffer_[kFrames * 2] = {};
};

}  // namespace quenda
