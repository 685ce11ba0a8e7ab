// Where the mix goes: a sound device, or nowhere at the pace of the clock.
#pragma once

namespace quenda {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Keeps the output from mixing while the engine changes channels.
    virtual void lock() {}
    virtual void unlock() {}
    // Mixes what is due by now, for an output that no device drives.
    virtual void update() {}
    // Starts pulling from the mixer.
    virtual void start() {}
};

}  // namespace quenda
