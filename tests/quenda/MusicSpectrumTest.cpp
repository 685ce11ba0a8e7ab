// The spectrum of the music at a moment: bands of known tones, and the same
// values however the moment was reached.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Audio.h"
#include "quenda/CXAudio.h"
#include "quenda/CXMem.h"
#include "quenda/MusicSpectrum.h"

namespace {

class MusicSpectrumTest : public ::testing::Test, protected AudioModule {
protected:
    MusicSpectrum& spectrumOf(const std::string& bytes, bool module = false) {
        return *audio.ChannelGetSpectrum(load(bytes, module));
    }
};

TEST_F(MusicSpectrumTest, ABandReadsTheAmplitudeOfTheToneInsideIt) {
    struct Case {
        double hz;
        double inLow, inHigh;    // a band that holds the tone
        double outLow, outHigh;  // one that does not
    };
    for (const Case& c : {Case{60, 30, 120, 4000, 6000}, Case{5000, 4000, 6000, 30, 120}}) {
        MusicSpectrum& spectrum = spectrumOf(toneFile(2, 44100, 2, c.hz, 0.5));
        const int64_t block = spectrum.blockAt(1.0);
        EXPECT_NEAR(spectrum.bandLevel(block, c.inLow, c.inHigh), 0.5, 0.03) << c.hz << " Hz";
        EXPECT_LT(spectrum.bandLevel(block, c.outLow, c.outHigh), 0.005) << c.hz << " Hz";
    }
}

TEST_F(MusicSpectrumTest, BeforeAndAfterTheMusicIsSilence) {
    MusicSpectrum& spectrum = spectrumOf(toneFile(1, 44100, 2, 440, 0.5));
    EXPECT_EQ(spectrum.bandLevel(spectrum.blockAt(-1.0), 0, 22050), 0.0f);
    EXPECT_EQ(spectrum.bandLevel(spectrum.blockAt(5.0), 0, 22050), 0.0f);
    EXPECT_GT(spectrum.bandLevel(spectrum.blockAt(0.5), 400, 480), 0.4f);
}

TEST_F(MusicSpectrumTest, AMomentGivesTheSameSpectrumHoweverItIsReached) {
    for (bool module : {false, true}) {
        MusicSpectrum& spectrum = spectrumOf(module ? sampleModule() : oggFile(20), module);
        const int64_t at = spectrum.blockAt(12.0);
        // Played on from the start...
        for (int64_t b = 0; b <= at; b += 4) spectrum.amplitudes(b);
        const std::vector<float> onward(spectrum.amplitudes(at), spectrum.amplitudes(at) + MusicSpectrum::kBins);
        // ...and reached by a jump back from further on.
        spectrum.amplitudes(spectrum.blockAt(18.0));
        spectrum.amplitudes(spectrum.blockAt(3.0));
        const float* jumped = spectrum.amplitudes(at);
        double diff = 0, sum = 0;
        for (uint32_t k = 0; k < MusicSpectrum::kBins; ++k) {
            diff += std::abs(onward[k] - jumped[k]);
            sum += onward[k];
        }
        EXPECT_GT(sum, 0.1) << (module ? "module" : "stream");
        EXPECT_LT(diff, 1e-3 * sum) << (module ? "module" : "stream");
    }
}

}  // namespace
