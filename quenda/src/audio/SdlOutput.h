// The system's default sound output through SDL: the mixer runs on SDL's
// audio callback, 44100 Hz stereo float.
#pragma once

#include <SDL2/SDL_audio.h>

#include <string>

#include "AudioOutput.h"

namespace quenda {

class Mixer;

class SdlOutput : public AudioOutput {
public:
    explicit SdlOutput(Mixer& mixer) : mixer_(mixer) {}
    ~SdlOutput() override;
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    // Opens the device paused; false with the reason in `error`.
    bool open(std::string& error);
    void lock() override { SDL_LockAudioDevice(device_); }
    void unlock() override { SDL_UnlockAudioDevice(device_); }
    void start() override { SDL_PauseAudioDevice(device_, 0); }

private:
    static void SDLCALL fill(void* mixer, Uint8* stream, int bytes);

    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

}  // namespace quenda
