/*
 * Boils a piece down to one peak for each kBlockFrames frames, then answers for a time range with
 * the highest peak in it. The constructor reads the decoder from its start, up to kMostSeconds,
 * and keeps no hold on it.
 */
#include "quenda/MusicWaveform.h"

#include <algorithm>
#include <cmath>

#include "MusicDecoder.h"

MusicWaveform::MusicWaveform(quenda::MusicDecoder& decoder) {
    const uint32_t rate = std::max<uint32_t>(decoder.rate(), 1);
    blockSeconds_ = static_cast<double>(kBlockFrames) / rate;
    const uint64_t most = static_cast<uint64_t>(kMostSeconds * rate);
    const uint64_t length = decoder.length();
    if (length > 0) peaks_.reserve(static_cast<size_t>(std::min(length, most) / kBlockFrames + 1));
    float stereo[2 * kBlockFrames];
    uint64_t frames = 0;
    decoder.seek(0);
    // An unknown length is 0; then only a short read or the time limit ends the loop.
    while (frames < most && (length == 0 || frames < length)) {
        // A looping piece would go on past its end: read one pass only.
        const size_t want =
            static_cast<size_t>(length > 0 ? std::min<uint64_t>(kBlockFrames, length - frames) : kBlockFrames);
        const size_t got = decoder.read(stereo, want);
        if (got == 0) break;
        float peak = 0.0f;
        for (size_t i = 0; i < 2 * got; ++i) peak = std::max(peak, std::fabs(stereo[i]));
        peaks_.push_back(std::min(peak, 1.0f));
        frames += got;
        if (got < want) break;
    }
    seconds_ = static_cast<double>(frames) / rate;
}

float MusicWaveform::peak(double from, double to) const {
    // Written as a negation so that a NaN on either side also returns 0.
    if (peaks_.empty() || !(to >= from) || to < 0 || from >= seconds_) return 0.0f;
    const size_t first = static_cast<size_t>(std::max(0.0, from) / blockSeconds_);
    // The end is exclusive and rounded up, so a block touched in part counts: with blocks of 0.01
    // s, 0.005 to 0.025 s covers blocks 0 to 2.
    const size_t last = std::min(peaks_.size(), static_cast<size_t>(std::ceil(to / blockSeconds_)));
    if (first >= peaks_.size()) return 0.0f;
    if (last <= first) return peaks_[first];
    return *std::max_element(peaks_.begin() + static_cast<long>(first), peaks_.begin() + static_cast<long>(last));
}
