#include "Instruments.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace music {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 44100.0;
// A pitched voice is one cycle of this many frames, looped.
constexpr int kCycle = 256;

// Deterministic noise in [-1, 1].
class Noise {
public:
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return double(state_ >> 8) / double(1u << 23) - 1.0;
    }

private:
    uint32_t state_ = 0x1234567u;
};

std::vector<int16_t> quantize(const std::vector<double>& v, double peak) {
    double top = 0;
    for (double x : v) top = std::max(top, std::fabs(x));
    std::vector<int16_t> out(v.size());
    const double scale = top > 0 ? peak * 32767.0 / top : 0;
    for (size_t i = 0; i < v.size(); ++i) out[i] = int16_t(std::lround(v[i] * scale));
    return out;
}

// XM plays C-4 at 8363 Hz shifted by the relative note and finetune; find
// the pair that plays a sample at `rate` frames per second on C-4.
void tuneTo(Instrument& in, double rate) {
    const double semitones = 12.0 * std::log2(rate / 8363.0);
    const int whole = int(std::lround(semitones));
    in.relativeNote = int8_t(whole);
    in.finetune = int8_t(std::lround((semitones - whole) * 128.0));
}

Instrument oneShot(const char* name, double seconds, const std::function<double(double)>& wave, double peak) {
    Instrument in;
    in.name = name;
    std::vector<double> v(size_t(seconds * kRate));
    for (size_t i = 0; i < v.size(); ++i) v[i] = wave(double(i) / kRate);
    // A short fade at the end keeps the cut silent.
    const size_t fade = std::min<size_t>(v.size(), 64);
    for (size_t i = 0; i < fade; ++i) v[v.size() - 1 - i] *= double(i) / fade;
    in.sample = quantize(v, peak);
    tuneTo(in, kRate);
    return in;
}

// One looped cycle from its harmonic amplitudes, tuned so that C-4 sounds
// at 261.63 Hz.
Instrument cycle(const char* name, const std::function<double(int)>& harmonic, int harmonics, double peak) {
    Instrument in;
    in.name = name;
    std::vector<double> v(kCycle);
    for (int i = 0; i < kCycle; ++i) {
        double x = 0;
        for (int k = 1; k <= harmonics; ++k) x += harmonic(k) * std::sin(2 * kPi * k * i / kCycle);
        v[size_t(i)] = x;
    }
    in.sample = quantize(v, peak);
    in.loopStart = 0;
    in.loopLength = kCycle;
    tuneTo(in, 261.6256 * kCycle);
    return in;
}

}  // namespace

Instrument kick() {
    return oneShot("kick", 0.42,
                   [](double t) {
                       // The pitch falls from about 150 Hz to 45 Hz; its phase is the integral.
                       const double phase = 2 * kPi * (45 * t + 105 * (1 - std::exp(-t * 28)) / 28);
                       return std::sin(phase) * std::exp(-t * 7.5);
                   },
                   0.95);
}

Instrument snare() {
    Noise noise;
    double low = 0;
    return oneShot("snare", 0.26,
                   [noise, low](double t) mutable {
                       low += 0.45 * (noise.next() - low);  // takes the hiss off the noise
                       return 0.75 * low * std::exp(-t * 16) + 0.5 * std::sin(2 * kPi * 185 * t) * std::exp(-t * 28);
                   },
                   0.85);
}

Instrument hat() {
    Noise noise;
    double previous = 0;
    return oneShot("hat", 0.07,
                   [noise, previous](double t) mutable {
                       const double n = noise.next();
                       const double high = n - previous;  // only the top of the noise
                       previous = n;
                       return high * std::exp(-t * 55);
                   },
                   0.5);
}

Instrument bass() {
    // A saw with its top rounded off and a heavier fundamental.
    Instrument in = cycle("bass", [](int k) { return (1.0 / k) / (1.0 + (k / 5.0) * (k / 5.0)) * (k == 1 ? 1.6 : 1.0); },
                          32, 0.95);
    in.envelope = {{0, 64}, {8, 50}, {40, 40}};
    in.sustainPoint = 2;
    in.fadeout = 3000;
    return in;
}

Instrument lead() {
    // A narrow pulse, softened.
    Instrument in = cycle("lead",
                          [](int k) { return std::sin(kPi * k * 0.3) / k / (1.0 + (k / 9.0) * (k / 9.0)); }, 40,
                          0.85);
    in.envelope = {{0, 0}, {2, 64}, {12, 48}, {60, 40}};
    in.sustainPoint = 3;
    in.fadeout = 1400;
    in.vibratoSweep = 30;
    in.vibratoDepth = 5;
    in.vibratoRate = 9;
    return in;
}

Instrument pad() {
    // Mostly odd harmonics falling fast: round, like a soft organ.
    Instrument in = cycle("pad", [](int k) { return (k % 2 ? 1.0 : 0.25) / (double(k) * k); }, 16, 0.75);
    in.envelope = {{0, 0}, {30, 44}, {60, 38}};
    in.sustainPoint = 2;
    in.fadeout = 500;
    in.vibratoSweep = 60;
    in.vibratoDepth = 2;
    in.vibratoRate = 5;
    return in;
}

Instrument clap() {
    Noise noise;
    double low = 0;
    return oneShot("clap", 0.3,
                   [noise, low](double t) mutable {
                       low += 0.6 * (noise.next() - low);
                       // Three quick bursts, then the room.
                       const double burst = t < 0.03 ? std::exp(-std::fmod(t, 0.01) * 300) : 0.0;
                       return low * (burst + 0.6 * std::exp(-(t > 0.03 ? t - 0.03 : 0.0) * 14) * (t >= 0.02));
                   },
                   0.8);
}

Instrument crash() {
    Noise noise;
    double previous = 0, band = 0;
    return oneShot("crash", 2.2,
                   [noise, previous, band](double t) mutable {
                       const double n = noise.next();
                       const double high = n - previous;
                       previous = n;
                       band += 0.5 * (high - band);  // less glassy than the hat
                       return band * std::exp(-t * 2.2) * (1.0 - std::exp(-t * 400));
                   },
                   0.6);
}

Instrument pluck() {
    // A bright saw whose envelope falls at once: a plucked string.
    Instrument in = cycle("pluck", [](int k) { return (k % 2 ? 1.0 : 0.6) / k; }, 24, 0.8);
    in.envelope = {{0, 64}, {4, 40}, {16, 14}, {40, 0}};
    in.fadeout = 2000;
    return in;
}

Instrument wideLead() {
    // Two saws 2.5% apart: the loop holds 40 periods of one against 41 of
    // the other, so the beating between them loops without a click.
    Instrument in;
    in.name = "wide lead";
    const int periods = 40;
    const int frames = kCycle * periods;
    std::vector<double> v(size_t(frames), 0.0);
    for (int i = 0; i < frames; ++i) {
        const double p = double(i) / kCycle;
        double x = 0;
        for (int k = 1; k <= 18; ++k) {
            const double a = 1.0 / k / (1.0 + (k / 10.0) * (k / 10.0));
            x += a * (std::sin(2 * kPi * k * p) + 0.7 * std::sin(2 * kPi * k * p * (periods + 1) / periods));
        }
        v[size_t(i)] = x;
    }
    in.sample = quantize(v, 0.8);
    in.loopStart = 0;
    in.loopLength = uint32_t(frames);
    tuneTo(in, 261.6256 * kCycle);
    in.envelope = {{0, 0}, {3, 64}, {20, 50}, {60, 44}};
    in.sustainPoint = 3;
    in.fadeout = 1000;
    in.vibratoSweep = 40;
    in.vibratoDepth = 4;
    in.vibratoRate = 8;
    return in;
}

Instrument sub() {
    // Nearly a sine, with a little of the octave to be heard on small speakers.
    Instrument in = cycle("sub", [](int k) { return k == 1 ? 1.0 : k == 2 ? 0.25 : k == 3 ? 0.08 : 0.0; }, 3, 0.95);
    in.envelope = {{0, 64}, {6, 58}, {30, 52}};
    in.sustainPoint = 2;
    in.fadeout = 4000;
    return in;
}

}  // namespace music
