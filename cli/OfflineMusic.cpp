/*
 * Renders the soundtrack on demand through the audio module, or silence when there is no track;
 * start() positions the music and render() then continues from there.
 */
#include "OfflineMusic.h"

#include <algorithm>

#include "quenda/CXAudio.h"
#include "resources/XSoundTrackResource.h"

namespace {
const uint32_t kChunk = 4096;  // frames rendered at once to skip ahead
}

OfflineMusic::OfflineMusic(CXAudio& audio, XSoundTrackResource* track) : audio_(audio), track_(track) {}

void OfflineMusic::start(int64_t sample) {
    if (!track_) return;
    track_->stop();  // back to the start
    track_->play();
    scratch_.resize(2 * kChunk);
    // Skipping 10000 frames renders 4096, 4096 and 1808; a `sample` of 0 renders nothing.
    for (int64_t left = sample; left > 0;) {
        const auto n = static_cast<uint32_t>(std::min<int64_t>(left, kChunk));
        audio_.Render(scratch_.data(), n);
        left -= n;
    }
}

void OfflineMusic::render(float* stereo, uint32_t frames) {
    if (!track_) {
        std::fill(stereo, stereo + 2 * static_cast<size_t>(frames), 0.0f);
        return;
    }
    audio_.Render(stereo, frames);
}
