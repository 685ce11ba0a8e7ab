// The music's waveform as the timeline draws it: loud where the music is
// loud, silent around it, found once per channel.
#include <gtest/gtest.h>

#include "Audio.h"
#include "quenda/CXAudio.h"
#include "quenda/CXMem.h"
#include "quenda/MusicWaveform.h"

namespace {

class MusicWaveformTest : public ::testing::Test, protected AudioModule {};

TEST_F(MusicWaveformTest, ATonesPeakIsItsAmplitudeAndAroundTheMusicIsSilence) {
    const MusicWaveform* waveform = audio.ChannelGetWaveform(load(toneFile(2, 44100, 2, 440, 0.5)));
    ASSERT_NE(waveform, nullptr);
    EXPECT_NEAR(waveform->seconds(), 2.0, 1e-3);
    EXPECT_NEAR(waveform->peak(0.5, 1.5), 0.5f, 0.01f);
    EXPECT_NEAR(waveform->peak(1.0, 1.0001), 0.5f, 0.05f);  // narrower than a block: the block it is in
    EXPECT_EQ(waveform->peak(-1.0, -0.5), 0.0f);
    EXPECT_EQ(waveform->peak(2.5, 3.0), 0.0f);
    EXPECT_EQ(waveform->peak(1.5, 0.5), 0.0f);  // a span the wrong way round holds nothing
}

TEST_F(MusicWaveformTest, ClicksStandOutOfTheSilenceBetweenThem) {
    // A click of 10 ms at every half second from 0.25 s.
    const MusicWaveform* waveform = audio.ChannelGetWaveform(load(clickTrack(120, 0.25, 2)));
    ASSERT_NE(waveform, nullptr);
    for (double click : {0.25, 0.75, 1.25, 1.75}) {
        EXPECT_GT(waveform->peak(click, click + 0.01), 0.3f) << click;
        EXPECT_EQ(waveform->peak(click + 0.05, click + 0.45), 0.0f) << click;
    }
}

TEST_F(MusicWaveformTest, AModuleIsDecodedForOnePassAndTheWaveformKept) {
    const XCHANNEL channel = load(sampleModule(), true);
    const MusicWaveform* waveform = audio.ChannelGetWaveform(channel);
    ASSERT_NE(waveform, nullptr);
    // One pass of a looping module, no more.
    const double length = audio.ChannelBytes2Seconds(channel, audio.ChannelGetLength(channel));
    EXPECT_NEAR(waveform->seconds(), length, 0.01);
    EXPECT_GT(waveform->peak(0, length), 0.05f);
    EXPECT_EQ(audio.ChannelGetWaveform(channel), waveform);
    EXPECT_EQ(audio.ChannelGetWaveform(channel + 100), nullptr);
}

}  // namespace
