// The shows' music is what tools/music writes: tunes of the length their
// shows want, never silent for long, never clipping, and the showcase's
// beats, bars, kicks and crashes where its patterns put them.
#include <gtest/gtest.h>

#include <cmath>

#include "Audio.h"
#include "Files.h"
#include "Instruments.h"
#include "ModuleGrid.h"
#include "Process.h"
#include "Registries.h"
#include "quenda/CXAudio.h"
#include "quenda/CXMem.h"

namespace {

struct Song {
    const char* generator;
    const char* module;        // in the source tree
    double shortest, longest;  // seconds
};

const Song kSongs[] = {
    {"SampleSong", "shows/sample/music/sample.xm", 30, 60},
    {"ShowcaseSong", "shows/showcase/music/showcase.xm", 90, 150},
};

class SongTest : public ::testing::TestWithParam<Song> {};

TEST_P(SongTest, TheCommittedModuleIsWhatTheGeneratorWrites) {
    const Song song = GetParam();
    TempDir dir;
    const ProcessResult r = runProgram(programPath(song.generator), {dir.file("song.xm")}, dir.path(), {}, 60);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_TRUE(readFile(dir.file("song.xm")) == readFile(fixturePath(song.module)))
        << song.module << " is stale: run " << song.generator << " " << song.module;
}

TEST_P(SongTest, TheTuneHasTheShowsLengthAndIsNeverSilentForLongNorClips) {
    const Song song = GetParam();
    const std::string module = readFile(fixturePath(song.module));
    CXMem mem;
    CXAudio audio(&mem);
    const XCHANNEL music = audio.MusicLoad(module.data(), static_cast<uint32_t>(module.size()), 0);
    ASSERT_NE(music, 0u) << audio.ErrorText();
    const double length = audio.ChannelBytes2Seconds(music, audio.ChannelGetLength(music));
    EXPECT_GE(length, song.shortest);
    EXPECT_LE(length, song.longest);

    const Frames tune = decodeModule(module, length);
    size_t quiet = 0, longest = 0;
    for (size_t i = 0; i < tune.size() / 2; ++i) {
        quiet = std::abs(tune[2 * i]) + std::abs(tune[2 * i + 1]) < 1e-3f ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, framesIn(0.5)) << "a gap in the music";
    float peak = 0;
    for (float v : tune) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 1.0f) << "the tune clips";
}

INSTANTIATE_TEST_SUITE_P(Songs, SongTest, ::testing::ValuesIn(kSongs),
                         [](const ::testing::TestParamInfo<Song>& info) { return std::string(info.param.generator); });

// The showcase plays 15 patterns of 64 rows and a coda of 44 at 6 ticks a
// row and 125 beats a minute: a row lasts 0.12 s, a pattern 7.68 s. Its show
// cuts and flashes on these, so they are kept here.
constexpr double kRow = 0.12;
constexpr int kKick = 0, kCrash = 9;  // channels, from 0
constexpr int kPatterns = 15, kCodaRows = 44;

struct Stretch {
    const char* name;
    int firstPattern, lastPattern;  // in play order, inclusive
    bool kick;                      // on every beat
};
const Stretch kStretches[] = {
    {"dawn", 0, 1, false},      {"build", 2, 3, true},         {"first drop", 4, 7, true},
    {"breakdown", 8, 8, false}, {"second drop", 10, 13, true}, {"fade", 14, 14, false},
};

double patternStart(int order) { return order * 64 * kRow; }

// How much the mono mix from `t` on looks like the kick drum's own sound over
// its first 0.1 s: the normalised correlation, 1 for the kick alone.
double kickLikeness(const Frames& mix, const std::vector<int16_t>& kick, double t) {
    const size_t from = framesIn(t), count = framesIn(0.1);
    double both = 0, mixPower = 0, kickPower = 0;
    for (size_t i = 0; i < count && from + i < mix.size() / 2; ++i) {
        const double m = double(mix[2 * (from + i)]) + mix[2 * (from + i) + 1], k = kick[i];
        both += m * k;
        mixPower += m * m;
        kickPower += k * k;
    }
    return mixPower > 0 && kickPower > 0 ? both / std::sqrt(mixPower * kickPower) : 0;
}

TEST(ShowcaseSong, RowsBeatsAndBarsFallWhereThePatternsPutThem) {
    const std::string module = readFile(fixturePath("shows/showcase/music/showcase.xm"));
    MusicGrid grid;
    std::string error;
    ASSERT_TRUE(quenda::ModuleGrid::read(module.data(), module.size(), grid, error)) << error;
    ASSERT_EQ(grid.rows().size(), size_t(kPatterns * 64 + kCodaRows));
    for (size_t i = 0; i < grid.rows().size(); ++i) ASSERT_NEAR(grid.rows()[i].time, i * kRow, 1e-9) << "row " << i;
    ASSERT_EQ(grid.bars().size(), (grid.rows().size() + 15) / 16);
    for (size_t b = 0; b < grid.bars().size(); ++b) EXPECT_NEAR(grid.bars()[b], b * 16 * kRow, 1e-9) << "bar " << b;
    EXPECT_NEAR(grid.bpm(), 125.0, 1e-6);

    for (const Stretch& s : kStretches) {
        for (double beat = patternStart(s.firstPattern); beat < patternStart(s.lastPattern + 1) - 1e-6;
             beat += 4 * kRow) {
            double when = -1;
            const bool heard = grid.lastNote(kKick, beat + 1e-6, when) && std::abs(when - beat) < 1e-6;
            if (s.kick) EXPECT_TRUE(heard) << s.name << ": no kick on the beat at " << beat << " s";
            if (!s.kick) EXPECT_FALSE(heard) << s.name << ": a kick at " << beat << " s";
        }
    }
    // The crash opens each drop and the coda.
    for (int order : {4, 6, 10, 12, kPatterns}) {
        double when = -1;
        ASSERT_TRUE(grid.lastNote(kCrash, patternStart(order) + 1e-6, when));
        EXPECT_NEAR(when, patternStart(order), 1e-6) << "the crash of the pattern at order " << order;
    }

    // And the kick is heard there: the mix on each beat of the first drop
    // sounds like the kick, and half a beat later it does not.
    const Frames tune = decodeModule(module, patternStart(8));
    const std::vector<int16_t> kick = music::kick().sample;
    for (double beat = patternStart(4); beat < patternStart(8) - 1e-6; beat += 4 * kRow) {
        const double on = kickLikeness(tune, kick, beat), off = kickLikeness(tune, kick, beat + 2 * kRow);
        EXPECT_GT(on, 0.5) << "no kick heard at " << beat << " s";
        EXPECT_LT(off, on / 2) << "a kick off the beat at " << beat + 2 * kRow << " s";
    }
}

}  // namespace
