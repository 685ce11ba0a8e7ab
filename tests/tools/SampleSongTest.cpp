// The bundled show's music is what tools/music writes, and a tune of the
// length a show wants.
#include <gtest/gtest.h>

#include "Audio.h"
#include "Files.h"
#include "Process.h"
#include "Registries.h"
#include "quenda/CXAudio.h"
#include "quenda/CXMem.h"

namespace {

TEST(SampleSong, TheBundledModuleIsWhatTheGeneratorWrites) {
    TempDir dir;
    const ProcessResult r = runProgram(programPath("SampleSong"), {dir.file("song.xm")}, dir.path(), {}, 60);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // Compared inside EXPECT_TRUE, so a mismatch prints the hint below instead of two binary
    // modules.
    EXPECT_TRUE(readFile(dir.file("song.xm")) == sampleModule())
        << "shows/sample/music/sample.xm is stale: run SampleSong shows/sample/music/sample.xm";
}

TEST(SampleSong, TheTuneLastsBetweenHalfAMinuteAndAMinuteAndIsNeverSilentForLong) {
    const std::string module = sampleModule();
    // Declared before the audio object that holds its address, so it is destroyed after it.
    CXMem mem;
    CXAudio audio(&mem);
    const XCHANNEL music = audio.MusicLoad(module.data(), static_cast<uint32_t>(module.size()), 0);
    ASSERT_NE(music, 0u) << audio.ErrorText();
    const double length = audio.ChannelBytes2Seconds(music, audio.ChannelGetLength(music));
    EXPECT_GE(length, 30.0);
    EXPECT_LE(length, 60.0);

    const Frames tune = decodeModule(module, length);
    size_t quiet = 0, longest = 0;
    for (size_t i = 0; i < tune.size() / 2; ++i) {
        // Samples are interleaved left and right, so frame i is at 2i and 2i + 1. A frame with
        // sound sets the run back to 0, and `longest` keeps the longest run seen.
        quiet = std::abs(tune[2 * i]) + std::abs(tune[2 * i + 1]) < 1e-3f ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    // Counted in frames, so the limit of half a second is converted too.
    EXPECT_LT(longest, framesIn(0.5)) << "a gap in the music";
    float peak = 0;
    for (float v : tune) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 1.0f) << "the tune clips";
}

}  // namespace
