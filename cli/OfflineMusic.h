// The show's music rendered without a sound device, as fast as it decodes,
// through the same audio module that plays it.
#pragma once

#include <cstdint>
#include <vector>

class CXAudio;
class XSoundTrackResource;

class OfflineMusic {
public:
    // `track` may be null: a show without music renders silence.
    OfflineMusic(CXAudio& audio, XSoundTrackResource* track);

    bool present() const { return track_ != nullptr; }
    // Starts the music from its beginning and renders, to drop them, the
    // samples before `sample`: what follows is then the very mix of a
    // render from the start, which a seek into the music would not give
    // (notes sounding across the point, resampler state).
    void start(int64_t sample);
    // The next `frames` stereo frames, interleaved.
    void render(float* stereo, uint32_t frames);

private:
    CXAudio& audio_;
    XSoundTrackResource* track_;
    std::vector<float> scratch_;
};
