/*
 * Checks the audio engine by comparing what it puts out with what the decoders give on their own.
 * One group plays through an output whose frames are captured to disk and lines the capture up
 * with the decoded music, one pulls frames with Render and needs no device, and one moves the
 * silent output with a fake clock. Frames are interleaved stereo, so a buffer holds two floats for
 * each frame, while channel positions are bytes at the channel's own rate.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Audio.h"
#include "XmWriter.h"
#include "quenda/CXAudio.h"
#include "quenda/CXMem.h"
#include "quenda/Seams.h"

namespace {

// A channel of either kind; a stream's bytes are a block of the heap.
XCHANNEL load(CXAudio& audio, CXMem& mem, const std::string& bytes, bool module, uint32_t flags = 0) {
    if (module) return audio.MusicLoad(bytes.data(), static_cast<uint32_t>(bytes.size()), flags);
    void* block = mem.GetMem(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    const XCHANNEL stream = audio.StreamCreate(block, bytes.size(), flags);
    // The channel takes the block over only when it is created; after a refusal it is still the
    // caller's and has to be given back here, or the heap would go on counting it.
    if (!stream) mem.FreeMem(block, bytes.size());
    return stream;
}

// The position is in bytes of the channel's own rate, so the channel itself must convert it: one
// second of a 22050 Hz stream is 22050 frames, not 44100.
double seconds(CXAudio& audio, XCHANNEL channel) {
    return audio.ChannelBytes2Seconds(channel, audio.ChannelGetPosition(channel));
}

struct Kind {
    const char* name;
    bool module;
};
// GoogleTest finds this by the type's namespace and prints the name in place of the raw bytes of
// the parameter.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

// The engine's heap, large enough to say nothing.
struct Heap : CXMem {
    Heap() { InitHeap(256u << 20, 0); }
};

// What the disk driver captured, with the frame where mixing began: the
// driver may write a buffer of silence before the first one it asks for.
struct Played {
    Frames frames;
    size_t origin;  // the file frame of the mixer's frame 0
};

// Runs each test once for a module and once for an Ogg stream, with the expected samples decoded
// apart from the engine.
class OutputTest : public ::testing::TestWithParam<Kind> {
protected:
    // The length shapes only the Ogg; the module is the sample tune, which has a length of its
    // own.
    std::string music(double length) const { return GetParam().module ? sampleModule() : oggFile(length); }
    Frames decoded(const std::string& bytes, double length) const {
        return GetParam().module ? decodeModule(bytes, length) : decodeStream(bytes);
    }
    // Finds the origin from the start of the music, which both began with.
    static Played aligned(Frames captured, uint64_t startFrame, const Frames& expected) {
        // The first sound in the capture lies at origin + startFrame + the silence the music
        // itself begins with. Heard at 5000, started at 1000 and with 200 silent frames in the
        // music, the origin is 3800. The numbers are unsigned, so a sound found too early wraps to
        // a huge origin, which the first test's limit of one second catches.
        const size_t heard = firstSound(captured, static_cast<size_t>(startFrame));
        const size_t origin = heard - static_cast<size_t>(startFrame) - firstSound(expected);
        return {std::move(captured), origin};
    }
};

TEST_P(OutputTest, TheOutputCarriesTheDecodersSamples) {
    const std::string bytes = music(3);
    const Frames expected = decoded(bytes, 2);
    DiskCapture capture;
    uint64_t start = 0;
    {
        // The heap is declared first so that it outlives the engine, which gives stream blocks
        // back to it. Both end with this block, so the output is closed before the capture is
        // read.
        Heap mem;
        CXAudio audio(&mem);
        ASSERT_TRUE(audio.Init(1, 44100, 0)) << audio.ErrorText();
        const XCHANNEL channel = load(audio, mem, bytes, GetParam().module);
        ASSERT_NE(channel, 0u) << audio.ErrorText();
        // The lock holds the mixer still between reading FramesOut and starting the channel, so
        // start is exactly the frame where the music begins.
        audio.Lock();
        start = audio.FramesOut();
        audio.Start();
        audio.ChannelPlay(channel, false);
        audio.Unlock();
        // Waits for half a second more than is compared, so that the second checked below lies
        // inside the capture.
        ASSERT_TRUE(waitFor([&] { return audio.FramesOut() > start + framesIn(1.5); }));
    }
    const Played played = aligned(capture.frames(), start, expected);
    ASSERT_LT(played.origin, framesIn(1.0)) << "the start of the music was not found";
    const Frames heard = slice(played.frames, played.origin + start, framesIn(1.0));
    // A capture that ends early would give a shorter slice, so the size is checked before the
    // content.
    ASSERT_EQ(heard.size(), 2 * framesIn(1.0));
    // Compared for exact equality: at the output's own rate a single channel must pass through the
    // mixer unchanged.
    EXPECT_TRUE(heard == slice(expected, 0, framesIn(1.0))) << "the first second differs from the decoder's";
}

TEST_P(OutputTest, ASeekLandsOnTheAskedTime) {
    const std::string bytes = music(15);
    const Frames expected = decoded(bytes, 14);
    DiskCapture capture;
    uint64_t start = 0, seekAt = 0;
    {
        Heap mem;
        CXAudio audio(&mem);
        ASSERT_TRUE(audio.Init(1, 44100, 0)) << audio.ErrorText();
        const XCHANNEL channel = load(audio, mem, bytes, GetParam().module);
        audio.Lock();
        start = audio.FramesOut();
        audio.Start();
        audio.ChannelPlay(channel, false);
        audio.Unlock();
        ASSERT_TRUE(waitFor([&] { return audio.FramesOut() > start + framesIn(0.3); }));

        // Under the lock no frame is mixed between noting seekAt and reading the position back, so
        // the position must be exactly the one just set.
        audio.Lock();
        seekAt = audio.FramesOut();
        const uint64_t to = audio.ChannelSeconds2Bytes(channel, 12.5);
        EXPECT_EQ(to, framesIn(12.5) * XAUDIO_FRAME_BYTES);
        audio.ChannelSetPosition(channel, to);
        EXPECT_EQ(audio.ChannelGetPosition(channel), to);
        audio.Unlock();
        ASSERT_TRUE(waitFor([&] { return audio.FramesOut() > seekAt + framesIn(0.5); }));
    }
    const Played played = aligned(capture.frames(), start, expected);
    const Frames after = slice(played.frames, played.origin + seekAt, framesIn(0.25));
    ASSERT_EQ(after.size(), 2 * framesIn(0.25));
    // Looks for the best likeness around 12.5 s instead of equality, as the landing may be
    // slightly off. The limit of 0.005 s is about 220 frames at 44100 Hz.
    const Match match = bestMatch(after, expected, framesIn(12.5), framesIn(0.05));
    EXPECT_GT(match.score, 0.9) << "the audio after the seek is not the music at 12.5 s";
    EXPECT_LT(std::abs(match.lag), static_cast<long>(framesIn(0.005)))
        << "landed " << match.lag << " frames off 12.5 s";
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutputTest, ::testing::Values(Kind{"Module", true}, Kind{"OggStream", false}),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// Renders without a device, as fast as it decodes.
class RenderTest : public ::testing::Test {
protected:
    Frames render(double length) {
        Frames out(2 * framesIn(length));
        // Render counts frames, not floats, hence half the buffer's size.
        audio.Render(out.data(), static_cast<uint32_t>(out.size() / 2));
        return out;
    }
    void play(XCHANNEL channel) {
        audio.Start();
        audio.ChannelPlay(channel, false);
    }

    // Must stay above the engine, which is built with its address and has to be destroyed before
    // it.
    Heap mem;
    CXAudio audio{&mem};
};

TEST_F(RenderTest, AStreamAtAnotherRateKeepsItsPitchAndLength) {
    // Two seconds of 441 Hz at 22050 Hz, mono.
    const XCHANNEL channel = load(audio, mem, toneFile(2.0, 22050, 1, 441), false);
    ASSERT_NE(channel, 0u) << audio.ErrorText();
    EXPECT_EQ(audio.ChannelSeconds2Bytes(channel, 1.0), 22050u * XAUDIO_FRAME_BYTES);
    play(channel);

    const Frames first = render(1.0);
    // Counts the steps from below zero to zero or above on the left side: one per period, so 441
    // in a second, give or take one at the edges.
    int rises = 0;
    for (size_t i = 1; i < first.size() / 2; ++i) {
        ASSERT_EQ(first[2 * i], first[2 * i + 1]) << "mono plays the same on both sides";
        if (first[2 * (i - 1)] < 0 && first[2 * i] >= 0) ++rises;
    }
    EXPECT_NEAR(rises, 441, 1);
    EXPECT_NEAR(seconds(audio, channel), 1.0, 0.0002);

    // Asks for 1.5 s while 1 s of the tone is left, so the end falls inside this buffer.
    const Frames rest = render(1.5);
    EXPECT_FALSE(audio.ChannelIsPlaying(channel)) << "the end stops the channel";
    // The search begins 2 frames after the tone's end, which leaves the resampler a short tail;
    // the buffer's frame count as a result means that no sound was found.
    EXPECT_EQ(firstSound(rest, framesIn(1.0) + 2), rest.size() / 2) << "silence after the end";
    EXPECT_NEAR(seconds(audio, channel), 2.0, 0.0002);
}

// Distortion and noise of a pure tone after resampling: the power of what is
// not the tone, against the tone's, in dB; and the tone's frequency.
struct ToneFit {
    double hz = 0;
    double distortionDb = 0;
};
// Fits a sine of the given frequency, with free amplitude and phase, to the left side. The sound
// should hold a whole number of periods, as one second of a whole frequency does, and at least two
// rising crossings.
ToneFit fitTone(const Frames& f, double hz) {
    const size_t n = f.size() / 2;
    double s = 0, c = 0;
    for (size_t i = 0; i < n; ++i) {
        s += f[2 * i] * std::sin(2 * M_PI * hz * i / kRate);
        c += f[2 * i] * std::cos(2 * M_PI * hz * i / kRate);
    }
    // Over whole periods the mean of a squared sine is 1/2, so 2 / n turns the sums into
    // amplitudes.
    s *= 2.0 / n;
    c *= 2.0 / n;
    double rest = 0, tone = 0;
    for (size_t i = 0; i < n; ++i) {
        const double fit = s * std::sin(2 * M_PI * hz * i / kRate) + c * std::cos(2 * M_PI * hz * i / kRate);
        tone += fit * fit;
        rest += (f[2 * i] - fit) * (f[2 * i] - fit);
    }
    // Rising zero crossings, placed between samples, give the frequency.
    double first = -1, last = -1;
    int rises = 0;
    for (size_t i = 1; i < n; ++i) {
        if (f[2 * (i - 1)] < 0 && f[2 * i] >= 0) {
            // Places the crossing on the straight line between the two samples: -0.1 followed by
            // 0.3 crosses 0.25 of a frame after the first. Whole frames would be too coarse for
            // the test's tolerance of one part in 100000.
            const double at = (i - 1) + f[2 * (i - 1)] / (f[2 * (i - 1)] - f[2 * i]);
            // The first crossing only opens the span, so rises counts the whole periods between
            // first and last.
            if (first < 0) first = at; else ++rises;
            last = at;
        }
    }
    return {rises * kRate / (last - first), 10 * std::log10(rest / tone)};
}

// Sound at 48 kHz played at 44.1 kHz: tones keep their frequency and come out
// clean; a tone the lower rate cannot carry is filtered out, not folded back.
TEST_F(RenderTest, ToneAt48kHzKeepTheirFrequencyAndStayClean) {
    for (const double hz : {1000.0, 12000.0}) {
        SCOPED_TRACE(hz);
        const XCHANNEL channel = load(audio, mem, toneFile(2.0, 48000, 2, hz, 0.5, SF_FORMAT_FLOAT), false);
        ASSERT_NE(channel, 0u) << audio.ErrorText();
        play(channel);
        // Thrown away, so that the onset of the tone, where the resampler has no earlier samples
        // to filter, stays out of the fit.
        render(0.1);
        const ToneFit fit = fitTone(render(1.0), hz);
        EXPECT_NEAR(fit.hz, hz, hz * 1e-5);
        EXPECT_LT(fit.distortionDb, -80) << "noise and distortion against the tone";
        // Without this the tone would go on sounding under the next one and count as distortion
        // there.
        audio.ChannelFree(channel);
    }
    // 23000 Hz fits below half of 48000 but not below half of 44100; unfiltered, it would fold
    // back to 44100 - 23000 = 21100 Hz.
    const XCHANNEL high = load(audio, mem, toneFile(2.0, 48000, 2, 23000, 0.5, SF_FORMAT_FLOAT), false);
    play(high);
    render(0.1);
    const Frames out = render(1.0);
    double power = 0;
    for (float v : out) power += v * v;
    // A sine of amplitude 0.5 has a mean power of 0.5 * 0.5 / 2 = 0.125, the reference here. The
    // sum runs over both sides, so it is divided by all floats; -60 dB is a millionth of the
    // tone's power.
    const double db = 10 * std::log10(power / out.size() / (0.5 * 0.5 / 2));
    EXPECT_LT(db, -60) << "what is left of a 23 kHz tone, against the tone";
}

// Eight channels of one full square wave, in step: far louder than a sample
// can hold.
std::string loudModule() {
    music::Song song;
    song.channels = 8;
    music::Instrument square;
    square.name = "square";
    for (int i = 0; i < 64; ++i) square.sample.push_back(i < 32 ? 32767 : -32768);
    square.loopLength = 64;
    song.instruments.push_back(square);
    music::Pattern pattern(64, 8);
    // All eight channels start the same note in the same row, so their waves add up and do not
    // cancel.
    for (int c = 0; c < 8; ++c) pattern.at(0, c) = {music::note("C-4"), 1, 0x50, 0, 0};
    song.patterns.push_back(pattern);
    song.order = {0};
    const std::vector<uint8_t> bytes = music::writeXm(song);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(RenderTest, ALoudMixNeverLeavesTheSampleRange) {
    const std::string module = loudModule();
    const Frames raw = decodeModule(module, 0.5);
    // If the decoder's own output stayed within 1, the range checks below would prove nothing.
    ASSERT_GT(*std::max_element(raw.begin(), raw.end()), 1.0f) << "the module is loud";
    const XCHANNEL loud = audio.MusicLoad(module.data(), static_cast<uint32_t>(module.size()), 0);
    // And a stream that peaks at 1.5 on top.
    const XCHANNEL other = load(audio, mem, toneFile(1.0, 44100, 2, 220, 1.5, SF_FORMAT_FLOAT), false);
    ASSERT_TRUE(loud && other) << audio.ErrorText();
    play(loud);
    const Frames alone = render(0.5);
    audio.ChannelPlay(other, false);
    const Frames both = render(0.5);
    for (const Frames* out : {&alone, &both}) {
        const auto [low, high] = std::minmax_element(out->begin(), out->end());
        // Exact equality shows two things: the mix reached the limit, and it went no further.
        EXPECT_EQ(*low, -1.0f);
        EXPECT_EQ(*high, 1.0f);
    }
}

TEST_F(RenderTest, ALoopingModuleGoesOnAtItsStartAndAnotherStopsAtItsEnd) {
    const std::string bytes = sampleModule();
    const XCHANNEL looping = audio.MusicLoad(bytes.data(), static_cast<uint32_t>(bytes.size()), XAUDIO_LOOP);
    const XCHANNEL once = audio.MusicLoad(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    ASSERT_TRUE(looping && once);
    const uint64_t length = audio.ChannelGetLength(looping);
    EXPECT_NEAR(audio.ChannelBytes2Seconds(looping, length), 51.36, 0.01) << "the sample tune's length";

    // Both start 0.1 s before the end, so rendering 0.3 s carries them past it without playing the
    // whole tune. Playing with false keeps the position set here.
    audio.ChannelSetPosition(looping, length - audio.ChannelSeconds2Bytes(looping, 0.1));
    audio.ChannelSetPosition(once, length - audio.ChannelSeconds2Bytes(once, 0.1));
    audio.Start();
    audio.ChannelPlay(looping, false);
    audio.ChannelPlay(once, false);
    render(0.3);
    EXPECT_TRUE(audio.ChannelIsPlaying(looping));
    // 0.1 s up to the end and 0.2 s from the start again; the channel that does not loop stays at
    // its full length instead.
    EXPECT_NEAR(seconds(audio, looping), 0.2, 0.0001);
    EXPECT_FALSE(audio.ChannelIsPlaying(once));
    EXPECT_EQ(audio.ChannelGetPosition(once), length);

    // Played again from its end, it starts over.
    audio.ChannelPlay(once, false);
    EXPECT_EQ(audio.ChannelGetPosition(once), 0u);
}

TEST(CXAudio, AStreamGivesItsMemoryBackWhenFreedOrAtTheEnd) {
    const std::string ogg = oggFile(1);
    Heap mem;
    {
        CXAudio audio(&mem);
        const XCHANNEL one = load(audio, mem, ogg, false);
        const XCHANNEL two = load(audio, mem, ogg, false);
        ASSERT_TRUE(one && two);
        EXPECT_EQ(mem.Blocks(), 2u);
        // The block goes back at once, without waiting for the engine to end. The handle is dead
        // from then on, so a second free fails with an error and leaves the other stream's block
        // alone.
        EXPECT_TRUE(audio.ChannelFree(one));
        EXPECT_EQ(mem.Blocks(), 1u);
        EXPECT_FALSE(audio.ChannelFree(one));
        EXPECT_EQ(audio.ErrorGetCode(), XAUDIO_ERROR_HANDLE);
    }
    // The engine's destructor gave back the stream that was still loaded; the heap is declared
    // outside the block so it can be asked afterwards.
    EXPECT_EQ(mem.Blocks(), 0u);
}

TEST(CXAudio, BytesThatAreNoMusicOfTheKindAreRefused) {
    Heap mem;
    CXAudio audio(&mem);
    const std::string text = "This is a text file, not music.\n";
    const std::string ogg = oggFile(0.5);
    const std::string module = sampleModule();
    const struct {
        const char* what;
        // Only a reference, so the strings above must live as long as the table.
        const std::string& bytes;
        bool asModule;
    } cases[] = {{"text as module", text, true},
                 {"text as stream", text, false},
                 {"an Ogg as module", ogg, true},
                 {"a module as stream", module, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(audio, mem, c.bytes, c.asModule), 0u);
        EXPECT_EQ(audio.ErrorGetCode(), XAUDIO_ERROR_FORMAT);
        EXPECT_FALSE(audio.ErrorText().empty());
        EXPECT_EQ(mem.Blocks(), 0u) << "a refused block stays the caller's";
    }
    EXPECT_EQ(audio.MusicLoad(nullptr, 0, 0), 0u);
    EXPECT_EQ(audio.ErrorGetCode(), XAUDIO_ERROR_EMPTY);
    // Output 1 at 44100 is used by the tests above, so the rate alone is the reason here, and the
    // number of the output in the next call.
    EXPECT_FALSE(audio.Init(1, 48000, 0));
    EXPECT_EQ(audio.ErrorGetCode(), XAUDIO_ERROR_FREQ);
    EXPECT_FALSE(audio.Init(2, 44100, 0));
    EXPECT_EQ(audio.ErrorGetCode(), XAUDIO_ERROR_DEVICE);
}

// Output 0 plays nothing but moves the music on with the engine's clock.
class SilentOutputTest : public ::testing::Test {
protected:
    // The fake clock moves only when a test advances it, so positions can be compared exactly and
    // no test has to wait.
    void SetUp() override { quenda::seams::useFakeClock(5000, 0); }
    void TearDown() override { quenda::seams::reset(); }
};

TEST_F(SilentOutputTest, PositionsMoveWithTheClockWhileBothRunAndPlay) {
    Heap mem;
    CXAudio audio(&mem);
    ASSERT_TRUE(audio.Init(0, 44100, 0));
    EXPECT_EQ(audio.GetDevice(), 0);
    const XCHANNEL channel = load(audio, mem, sampleModule(), true);
    quenda::seams::advanceClock(700);
    audio.Start();
    audio.ChannelPlay(channel, false);
    EXPECT_EQ(audio.ChannelGetPosition(channel), 0u) << "time before playing does not count";

    // Each expected time includes the steps before it. Pause holds the channel and Start lets it
    // go on, from 1.5 to 2.0; Stop also stops the channel itself, so starting the output again
    // does not move it.
    const struct {
        const char* step;
        std::function<void()> call;
        uint32_t ms;
        double expected;
    } steps[] = {
        {"playing", [] {}, 1500, 1.5},
        {"paused", [&] { audio.Pause(); }, 1000, 1.5},
        {"started again", [&] { audio.Start(); }, 500, 2.0},
        {"stopped", [&] { audio.Stop(); }, 500, 2.0},
        {"output started, channel still stopped", [&] { audio.Start(); }, 500, 2.0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.call();
        quenda::seams::advanceClock(s.ms);
        EXPECT_EQ(audio.ChannelGetPosition(channel), audio.ChannelSeconds2Bytes(channel, s.expected));
    }
    // The output's own count covers all the time since Init, whatever was playing: 0.7 + 1.5 + 1.0
    // + 0.5 + 0.5 + 0.5 = 4.7 s.
    EXPECT_EQ(audio.FramesOut(), framesIn(4.7));
}

TEST_F(SilentOutputTest, SoundGoesOnFromWhereTheSilentOutputLeftTheMusic) {
    Heap mem;
    CXAudio audio(&mem);
    ASSERT_TRUE(audio.Init(0, 44100, 0));
    const std::string ogg = oggFile(4);
    const XCHANNEL channel = load(audio, mem, ogg, false);
    audio.Start();
    audio.ChannelPlay(channel, false);
    quenda::seams::advanceClock(2000);

    Frames out(2 * framesIn(0.5));
    audio.Render(out.data(), static_cast<uint32_t>(framesIn(0.5)));
    // The clock moved the music to 2.0 s without a sample being asked for, and Render must begin
    // at exactly that frame.
    EXPECT_TRUE(out == slice(decodeStream(ogg), framesIn(2.0), framesIn(0.5)));
}

}  // namespace

namespace {

// Offline, as a capture renders: no output, the clock moves nothing, and
// Render goes on from where the silent output left the music.
TEST_F(SilentOutputTest, OfflineOnlyRenderMovesTheMusic) {
    Heap mem;
    CXAudio audio(&mem);
    ASSERT_TRUE(audio.Init(0, 44100, 0));
    const std::string ogg = oggFile(4);
    const XCHANNEL channel = load(audio, mem, ogg, false);
    audio.Start();
    audio.ChannelPlay(channel, false);
    quenda::seams::advanceClock(1000);

    // The second that passed before this call still counts, so the position is fixed at 1.0 s;
    // later clock steps add nothing.
    audio.SetOffline();
    EXPECT_EQ(audio.GetDevice(), -1);
    EXPECT_EQ(audio.ChannelGetPosition(channel), audio.ChannelSeconds2Bytes(channel, 1.0));
    quenda::seams::advanceClock(2000);
    EXPECT_EQ(audio.ChannelGetPosition(channel), audio.ChannelSeconds2Bytes(channel, 1.0)) << "the clock moved it";
    // Offline is final for Init: even output 0, which opened at the top of this test, is refused
    // now, and the device stays -1.
    for (int device : {1, 0}) {
        EXPECT_FALSE(audio.Init(device, 44100, 0)) << "output " << device << " opened";
        EXPECT_EQ(audio.ErrorGetCode(), XAUDIO_ERROR_DEVICE);
    }
    EXPECT_EQ(audio.GetDevice(), -1);

    Frames out(2 * framesIn(0.5));
    audio.Render(out.data(), static_cast<uint32_t>(framesIn(0.5)));
    EXPECT_TRUE(out == slice(decodeStream(ogg), framesIn(1.0), framesIn(0.5)));
    // 1.0 s from the clock before going offline plus the 0.5 s just rendered; the 2 s advanced in
    // between are not in it.
    EXPECT_EQ(audio.ChannelGetPosition(channel), audio.ChannelSeconds2Bytes(channel, 1.5));
}

}  // namespace
