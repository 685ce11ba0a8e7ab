// The browser's sound output: Web Audio, with a script processor that pulls
// the mix from the mixer, 44100 Hz stereo float. Browsers start sound only
// after the user's gesture: the context the page made when start was
// pressed is taken, or one of our own, resumed at the first click or key.
#pragma once

#include <string>
#include <vector>

#include "audio/AudioOutput.h"

namespace quenda {

class Mixer;

class WebAudioOutput : public AudioOutput {
public:
    static constexpr int kFrames = 2048;  // a buffer of the script processor

    explicit WebAudioOutput(Mixer& mixer) : mixer_(mixer), buffer_(kFrames * 2) {}
    ~WebAudioOutput() override;
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    // Opens the output silent; false with the reason in `error`.
    bool open(std::string& error);
    void start() override;

    // The script processor's call for the next `frames` frames, interleaved.
    float* mix(int frames);

private:
    Mixer& mixer_;
    std::vector<float> buffer_;
    bool open_ = false;
};

}  // namespace quenda
