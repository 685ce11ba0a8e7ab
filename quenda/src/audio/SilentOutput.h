// Output 0: plays nothing, but moves the channels on as time passes on the
// engine's tick counter, so that positions are what they would be with sound.
#pragma once

#include <cstdint>

#include "AudioOutput.h"

namespace quenda {

class Mixer;

class SilentOutput : public AudioOutput {
public:
    explicit SilentOutput(Mixer& mixer);
    void update() override;

private:
    Mixer& mixer_;
    uint32_t lastTick_;
    uint64_t elapsedMs_ = 0;
    uint64_t frames_ = 0;  // due by elapsedMs_
};

}  // namespace quenda
