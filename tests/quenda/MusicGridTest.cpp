// The music's time grid: a module's rows to the frame of the mix, a steady
// grid's arithmetic, and the beats of a click track.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <cstring>

#include "Audio.h"
#include "ModuleGrid.h"
#include "MusicFixtures.h"
#include "TempoFit.h"
#include "quenda/CXAudio.h"
#include "quenda/CXMem.h"
#include "quenda/MusicGrid.h"

namespace {

// Compares time grids with positions worked out by hand or by another route. Free tests build a
// module with testModule, read it through moduleGrid, and check row times against plain arithmetic
// or against libopenmpt playing the same bytes. Others check a steady grid, and the fit that finds
// a tempo in a list of beat times. The StreamGridTest cases go through CXAudio instead: a sound is
// copied into a heap, made a channel, and asked for its grid. Heap sets up its memory in its
// constructor, so it can be handed to CXAudio as soon as it exists.
struct Heap : CXMem {
    Heap() { InitHeap(64u << 20, 0); }
};

// A failed read is recorded but does not stop the test, and the grid comes back as it stands.
// Callers therefore assert the number of rows before they index into them.
MusicGrid moduleGrid(const std::string& bytes) {
    MusicGrid grid;
    std::string error;
    EXPECT_TRUE(quenda::ModuleGrid::read(bytes.data(), bytes.size(), grid, error)) << error;
    return grid;
}

struct Pace {
    int speed;
    int tempo;
    int rowFrames;  // speed x 44100 x 2.5 / tempo, whole
};

class ModuleGridTest : public ::testing::TestWithParam<Pace> {};

TEST_P(ModuleGridTest, RowsBeatsAndBarsStartOnTheirFrames) {
    const Pace pace = GetParam();
    const MusicGrid grid = moduleGrid(testModule(pace.speed, pace.tempo, 2));
    const double row = pace.rowFrames / 44100.0;
    // Two patterns of 64 rows give 128 rows; at 4 rows a beat and 16 a bar that makes 32 beats and
    // 8 bars.
    ASSERT_EQ(grid.rows().size(), 128u);
    EXPECT_EQ(grid.source(), MusicGrid::MODULE);
    for (size_t i = 0; i < grid.rows().size(); ++i) {
        const MusicRow& r = grid.rows()[i];
        ASSERT_DOUBLE_EQ(r.time, i * row) << "row " << i;
        EXPECT_EQ(r.order, static_cast<int>(i / 64));
        EXPECT_EQ(r.row, static_cast<int>(i % 64));
    }
    ASSERT_EQ(grid.beats().size(), 32u);
    ASSERT_EQ(grid.bars().size(), 8u);
    EXPECT_DOUBLE_EQ(grid.beats()[5], 20 * row);
    EXPECT_DOUBLE_EQ(grid.bars()[3], 48 * row);
    EXPECT_NEAR(grid.bpm(), 60.0 / (4 * row), 1e-6);
    EXPECT_NEAR(grid.length(), 128 * row, 1e-9);
    // Within rows, beats and bars, and past the end at the last row's pace.
    EXPECT_NEAR(grid.rowAt(10.25 * row), 10.25, 1e-9);
    EXPECT_NEAR(grid.timeOfRow(10.25), 10.25 * row, 1e-12);
    // Row 9.5 is 9.5 / 4 = 2.375 beats, so beat 2 at phase 0.375; row 40 is 40 / 16 = 2.5 bars.
    EXPECT_EQ(grid.beatAt(9.5 * row), 2);
    EXPECT_NEAR(grid.beatPhase(9.5 * row), 0.375, 1e-9);
    EXPECT_EQ(grid.barAt(40 * row), 2);
    EXPECT_NEAR(grid.barPhase(40 * row), 0.5, 1e-9);
    EXPECT_NEAR(grid.rowAt(130 * row), 130, 1e-9);
    // 130 / 4 = 32.5: the number goes on past the last stored beat, which is 31, so it must not be
    // used as an index unchecked.
    EXPECT_EQ(grid.beatAt(130 * row), 32);
    // Channel 1 plays on every fourth row.
    double when = -1;
    ASSERT_TRUE(grid.lastNote(0, 7.9 * row, when));
    EXPECT_DOUBLE_EQ(when, 4 * row);
    EXPECT_FALSE(grid.lastNote(0, -0.01, when));
    EXPECT_FALSE(grid.lastNote(5, 1.0, when));
}

// At 44100 Hz a tick lasts 110250 / tempo frames: 882, 735 and 750 here. All are whole, so a row's
// time is a plain multiple and can be compared as a double.
INSTANTIATE_TEST_SUITE_P(Paces, ModuleGridTest,
                         ::testing::Values(Pace{6, 125, 5292}, Pace{3, 150, 2205}, Pace{4, 147, 3000}));

// A tick of a tempo that does not divide the rate lasts a whole number of
// frames; the rows start where the played music moves to them.
TEST(ModuleGridFrames, RowsStartWhereThePlayedModuleMovesToThem) {
    const std::string bytes = testModule(6, 128, 1);
    const MusicGrid grid = moduleGrid(bytes);
    // With "stop" the read gives 0 frames at the end of the song, which ends the loop below
    // without a fade-out adding frames.
    const openmpt_module_initial_ctl once[] = {{"play.at_end", "stop"}, {nullptr, nullptr}};
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, once);
    ASSERT_NE(module, nullptr);
    std::vector<long> starts;
    float sample = 0;
    int32_t last = -1;
    // Rendering a single frame per call pins a row change to its exact frame. As last begins at
    // -1, frame 0 counts as the start of the first row.
    for (long frame = 0; openmpt_module_read_float_mono(module, 44100, 1, &sample) == 1; ++frame) {
        const int32_t row = openmpt_module_get_current_row(module);
        if (row != last) starts.push_back(frame);
        last = row;
    }
    openmpt_module_destroy(module);
    ASSERT_EQ(grid.rows().size(), starts.size());
    for (size_t i = 0; i < starts.size(); ++i) EXPECT_DOUBLE_EQ(grid.rows()[i].time * 44100, starts[i]) << "row " << i;
}

TEST(ModuleGridPlayOrder, APatternBreakEndsThePatternAndNotesFollowEachChannel) {
    // Channel 1 plays on rows 2 and 30 of a pattern, and the first pattern breaks after row 31.
    // The second pattern's row 2 is then row 32 + 2 = 34 of the grid.
    const MusicGrid grid = moduleGrid(testModule(6, 125, 2, {2, 30}, 31));
    ASSERT_EQ(grid.rows().size(), 32u + 64u);
    EXPECT_EQ(grid.rows()[31].row, 31);
    EXPECT_EQ(grid.rows()[32].order, 1);
    EXPECT_EQ(grid.rows()[32].row, 0);
    EXPECT_DOUBLE_EQ(grid.rows()[32].time, 32 * 0.12);
    double when = 0;
    ASSERT_TRUE(grid.lastNote(1, 33 * 0.12, when));
    EXPECT_DOUBLE_EQ(when, 30 * 0.12);
    // A note that starts at the very moment asked for already counts as the last one.
    ASSERT_TRUE(grid.lastNote(1, 34 * 0.12, when));
    EXPECT_DOUBLE_EQ(when, 34 * 0.12);
    EXPECT_EQ(grid.channels(), 2);
}

TEST(ModuleGridStoredBeats, ImpulseTrackerFilesGiveTheirRowHighlights) {
    struct Case {
        const char* magic;
        unsigned char beat, bar;
        int rowsPerBeat, rowsPerBar;
    };
    // Zero stands for "not given". That is the answer for a beat of 0, for a bar shorter than its
    // beat (8 and 4), and for a header with another magic.
    for (const Case& c :
         {Case{"IMPM", 3, 12, 3, 12}, Case{"IMPM", 0, 16, 0, 0}, Case{"IMPM", 8, 4, 0, 0}, Case{"Exte", 3, 12, 0, 0}}) {
        std::string header(0x40, '\0');
        std::memcpy(&header[0], c.magic, 4);
        header[0x1E] = static_cast<char>(c.beat);
        header[0x1F] = static_cast<char>(c.bar);
        // Starting from -1 shows that the call writes its zeros rather than leaving the values
        // alone.
        int beat = -1, bar = -1;
        quenda::ModuleGrid::storedRowsPerBeat(header.data(), header.size(), beat, bar);
        EXPECT_EQ(beat, c.rowsPerBeat) << c.magic << " " << int(c.beat);
        EXPECT_EQ(bar, c.rowsPerBar) << c.magic << " " << int(c.bar);
    }
}

TEST(SteadyGrid, RowsBeatsAndBarsCountFromTheFirstBeat) {
    // 120 beats a minute, 4 rows a beat: a row lasts 0.125 s; the first
    // beat at 0.3 s is row 3, row 0 starts before the music.
    const MusicGrid grid = MusicGrid::steady(MusicGrid::TEMPO, 120, 0.3, 10, 4, 16);
    EXPECT_NEAR(grid.rows().front().time, -0.075, 1e-12);
    EXPECT_NEAR(grid.rowAt(0.3), 3, 1e-9);
    EXPECT_EQ(grid.beatAt(0.3), 0);
    // Numbers round down, not towards zero: just before the first beat is beat -1, not a second
    // beat 0.
    EXPECT_EQ(grid.beatAt(0.29), -1);
    EXPECT_NEAR(grid.beatPhase(0.55), 0.5, 1e-9);
    EXPECT_EQ(grid.barAt(2.3), 1);
    EXPECT_NEAR(grid.barPhase(3.3), 0.5, 1e-9);
    EXPECT_EQ(grid.barAt(0.2), -1);
    EXPECT_EQ(grid.beatAt(100.3), 200);
    for (double t : {0.0, 0.3, 4.56, 9.99, 250.0}) EXPECT_NEAR(grid.timeOfRow(grid.rowAt(t)), t, 1e-9) << t;
    EXPECT_DOUBLE_EQ(grid.bpm(), 120);
    EXPECT_NEAR(grid.firstBeat(), 0.3, 1e-12);
}

TEST(TempoFitTest, MissedAndJitteredBeatsFitTheirGrid) {
    const double period = 60.0 / 128, first = 0.25;
    std::vector<double> beats;
    const int numbers[] = {3, 4, 5, 7, 8, 11, 12, 13, 20, 21, 22, 30, 31, 40, 41, 42, 50, 60};
    // Beats are left out, and the rest are shifted by -3, 0 or +3 ms in turn.
    for (size_t i = 0; i < sizeof numbers / sizeof numbers[0]; ++i) {
        beats.push_back(first + numbers[i] * period + (static_cast<int>(i % 3) - 1) * 0.003);
        if (i == 6) beats.push_back(first + (numbers[i] + 0.5) * period);  // an off-beat taken for a beat
    }
    quenda::TempoFit fit;
    // The guess is 1% too long. From beat 3 to beat 60 it counts 57 / 1.01 = 56.4 periods, which
    // rounds to 56, so the fit has to refine the period as it goes.
    ASSERT_TRUE(fit.fit(beats, period * 1.01));
    EXPECT_NEAR(fit.bpm(), 128, 0.05);
    // The earliest beat given is number 3, at about 1.66 s; the fit must count back to the one at
    // 0.25 s.
    EXPECT_NEAR(fit.firstBeat(), first, 0.002);
    EXPECT_FALSE(fit.fit({1.0}, period));
}

class StreamGridTest : public ::testing::Test {
protected:
    XCHANNEL stream(const std::string& bytes) {
        void* block = mem.GetMem(bytes.size());
        std::memcpy(block, bytes.data(), bytes.size());
        return audio.StreamCreate(block, bytes.size(), 0);
    }
    // Must stay declared before audio, which takes its address: members are built in this order
    // and destroyed in reverse.
    Heap mem;
    CXAudio audio{&mem};
};

TEST_F(StreamGridTest, AClickTrackAt128BpmGivesBeatsWithin10Milliseconds) {
    const XCHANNEL channel = stream(clickTrack(128, 0.25, 30));
    ASSERT_NE(channel, 0u);
    std::string why;
    const MusicGrid* grid = audio.ChannelGetGrid(channel, &why);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->source(), MusicGrid::BEATS) << why;
    EXPECT_NEAR(grid->bpm(), 128, 0.5);
    EXPECT_NEAR(grid->length(), 30, 0.01);
    for (int k = 0; 0.25 + k * 60.0 / 128 < 29; ++k) {
        const double click = 0.25 + k * 60.0 / 128;
        // Beat plus phase is a running position, so rounding finds the nearest beat. A click a
        // little ahead of its beat has a phase near 1 in the beat before and still lands on the
        // right number.
        const int64_t beat = std::llround(grid->beatAt(click) + grid->beatPhase(click));
        ASSERT_GE(beat, 0);
        ASSERT_LT(static_cast<size_t>(beat), grid->beats().size());
        EXPECT_NEAR(grid->beats()[static_cast<size_t>(beat)], click, 0.010) << "click " << k;
    }
    EXPECT_EQ(audio.ChannelGetGrid(channel), grid) << "found once and kept";
}

TEST_F(StreamGridTest, SoundWithoutABeatGetsADefaultGridAndSaysWhy) {
    // Silence and an even tone both lack a beat. The channel still gets a usable grid, at 120
    // beats a minute, and NONE marks it as a default.
    for (double amplitude : {0.0, 0.5}) {
        const XCHANNEL channel = stream(toneFile(3, 44100, 2, 440, amplitude));
        std::string why;
        const MusicGrid* grid = audio.ChannelGetGrid(channel, &why);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->source(), MusicGrid::NONE) << amplitude;
        EXPECT_EQ(grid->bpm(), 120);
        EXPECT_NEAR(grid->length(), 3, 0.01);
        EXPECT_FALSE(why.empty());
    }
    EXPECT_EQ(audio.ChannelGetGrid(12345), nullptr);
}

}  // namespace
