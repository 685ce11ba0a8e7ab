/*
 * Computes amplitudes, band levels and plain mono samples for blocks centred on multiples of kHop
 * frames. amplitudes() and waveform() ask Impl::fill() to decode the span they need into a ring,
 * then read it through sample(); bandLevel() sums over what amplitudes() returns. All requests
 * share one decoder and one ring, so even a read changes state, and requests that move forward in
 * time are the cheapest.
 */
#include "quenda/MusicSpectrum.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "MusicDecoder.h"

namespace {

// Decoded samples kept around the latest block: a request that far back or
// ahead is met without a seek.
constexpr int64_t kRing = 1 << 15;
// Blocks whose amplitudes are kept.
constexpr size_t kCached = 8;
// A Hann window spreads a sine over bins whose squares add to 1.5 times
// its peak bin's.
constexpr double kHannSpread = 1.5;

}  // namespace

// A frame's slot in the ring is its number modulo kRing, wherever decoding began. `stop` stays at
// INT64_MAX until a short read shows where the piece ends.
struct MusicSpectrum::Impl {
    explicit Impl(std::unique_ptr<quenda::MusicDecoder> d)
        : decoder(std::move(d)), fft(kiss_fftr_alloc(kBlock, 0, nullptr, nullptr)), ring(kRing) {
        double sum = 0;
        for (uint32_t i = 0; i < kBlock; ++i) {
            window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / kBlock));
            sum += window[i];
        }
        // A sine centred on a bin peaks at half the window's sum times its amplitude, so this
        // factor makes the bin read as the amplitude itself.
        scale = static_cast<float>(2.0 / sum);
        for (Cached& c : cache) c.amplitudes.resize(kBins);
    }
    ~Impl() { kiss_fftr_free(fft); }

    // The decoder holds frames [start, end) in the ring, end at most `stop`.
    void fill(int64_t from, int64_t to) {
        from = std::max<int64_t>(from, 0);
        if (to <= from) return;
        // Gaps of up to two seconds ahead are decoded through; only older frames or longer jumps
        // cause a seek.
        if (from < start || from > end + static_cast<int64_t>(2 * decoder->rate())) {
            decoder->seek(static_cast<uint64_t>(from));
            // The position is read back because a seek past the end stays at the end. The known
            // end is forgotten, as there may be frames to read again.
            start = end = static_cast<int64_t>(decoder->position());
            stop = INT64_MAX;
        }
        while (end < to && end < stop) {
            const size_t want = static_cast<size_t>(std::min<int64_t>(quenda::kDecodeChunk, to - end));
            const size_t got = decoder->read(stereo.data(), want);
            for (size_t i = 0; i < got; ++i) ring[(end + i) % kRing] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
            end += static_cast<int64_t>(got);
            // Once the end is known, later calls read no more until a seek.
            if (got < want) stop = end;
        }
        // Older frames have been overwritten: with end at 40000 the ring reaches back to 7232.
        start = std::max(start, end - kRing);
    }
    // Frames before the piece, after its end or no longer held read as silence.
    float sample(int64_t frame) const { return frame >= start && frame < end ? ring[frame % kRing] : 0.0f; }

    struct Cached {
        int64_t block = INT64_MIN;
        std::vector<float> amplitudes;
    };

    std::unique_ptr<quenda::MusicDecoder> decoder;
    kiss_fftr_cfg fft;
    std::vector<float> ring;
    int64_t start = 0, end = 0, stop = INT64_MAX;
    std::array<float, quenda::kDecodeChunk * 2> stereo{};
    std::array<float, kBlock> window{}, input{};
    std::array<kiss_fft_cpx, kBins> output{};
    float scale = 1;
    std::array<Cached, kCached> cache;
    size_t nextCached = 0;
};

MusicSpectrum::MusicSpectrum(std::unique_ptr<quenda::MusicDecoder> decoder)
    : impl_(std::make_unique<Impl>(std::move(decoder))) {}

MusicSpectrum::~MusicSpectrum() = default;

uint32_t MusicSpectrum::rate() const { return impl_->decoder->rate(); }

// A moment beyond a day either way is silence as much as any.
int64_t MusicSpectrum::blockAt(double seconds) const {
    constexpr double kDay = 86400;
    return static_cast<int64_t>(
        std::llround(std::isnan(seconds) ? 0.0 : std::clamp(seconds, -kDay, kDay) * rate() / kHop));
}

double MusicSpectrum::blockTime(int64_t block) const { return static_cast<double>(block) * kHop / rate(); }

// The pointer leads into a cache slot and holds until that slot is reused, which happens after
// kCached other blocks have been computed.
const float* MusicSpectrum::amplitudes(int64_t block) {
    Impl& m = *impl_;
    for (const Impl::Cached& c : m.cache) {
        if (c.block == block) return c.amplitudes.data();
    }
    // Half of block 0 lies before frame 0 and reads as silence.
    const int64_t first = block * kHop - kBlock / 2;
    m.fill(first, first + kBlock);
    for (uint32_t i = 0; i < kBlock; ++i) m.input[i] = m.sample(first + i) * m.window[i];
    kiss_fftr(m.fft, m.input.data(), m.output.data());
    // Slots are replaced in turn, however recently they were used.
    Impl::Cached& c = m.cache[m.nextCached];
    m.nextCached = (m.nextCached + 1) % kCached;
    c.block = block;
    for (uint32_t k = 0; k < kBins; ++k) c.amplitudes[k] = std::hypot(m.output[k].r, m.output[k].i) * m.scale;
    return c.amplitudes.data();
}

float MusicSpectrum::bandLevel(int64_t block, double lowHz, double highHz) {
    const double nyquist = rate() / 2.0;
    lowHz = std::isnan(lowHz) ? 0.0 : std::clamp(lowHz, 0.0, nyquist);
    highHz = std::isnan(highHz) ? nyquist : std::clamp(highHz, 0.0, nyquist);
    if (lowHz > highHz) std::swap(lowHz, highHz);
    const double bin = binHz();
    int64_t from = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(lowHz / bin)));
    int64_t to = std::min<int64_t>(kBins - 1, static_cast<int64_t>(std::floor(highHz / bin)));
    // A band that falls between two bins takes the bin nearest its middle: with bins 20 Hz apart,
    // 42 to 50 Hz gives from 3 and to 2, and 46 / 20 rounds to bin 2.
    if (from > to) from = to = std::clamp<int64_t>(std::llround((lowHz + highHz) / 2 / bin), 0, kBins - 1);
    const float* a = amplitudes(block);
    double sum = 0;
    for (int64_t k = from; k <= to; ++k) sum += static_cast<double>(a[k]) * a[k];
    // A sine of amplitude 0.5 on a bin shows as 0.25, 0.5, 0.25; the squares add to 0.375, and
    // 0.375 / 1.5 has the root 0.5.
    return static_cast<float>(std::sqrt(sum / kHannSpread));
}

// Gives samples without the window. A count up to kRing fits the ring whole.
void MusicSpectrum::waveform(int64_t block, float* out, uint32_t count) {
    Impl& m = *impl_;
    const int64_t first = block * kHop - count / 2;
    m.fill(first, first + count);
    for (uint32_t i = 0; i < count; ++i) out[i] = m.sample(first + i);
}
