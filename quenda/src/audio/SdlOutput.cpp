#include "SdlOutput.h"

#include <SDL2/SDL.h>

#include "Mixer.h"
#include "SoundOutput.h"
#include "quenda/CXAudio.h"

namespace quenda {

std::unique_ptr<AudioOutput> openSoundOutput(Mixer& mixer, std::string& error) {
    auto sound = std::make_unique<SdlOutput>(mixer);
    if (!sound->open(error)) return nullptr;
    return sound;
}

bool SdlOutput::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = XAUDIO_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    want.userdata = &mixer_;
    // No changes allowed: SDL converts to what the device takes.
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL does not tell how much its device holds beyond the buffer being
    // filled. Its sound card drivers keep about one more buffer queued; the
    // disk and dummy drivers take each buffer as it is filled.
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool takesAtOnce = driver && (SDL_strcmp(driver, "disk") == 0 || SDL_strcmp(driver, "dummy") == 0);
    mixer_.setLatency(takesAtOnce ? 0u : got.samples);
    return true;
}

SdlOutput::~SdlOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL SdlOutput::fill(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / XAUDIO_FRAME_BYTES);
}

}  // namespace quenda
