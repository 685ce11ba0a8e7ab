// Curves that follow the music: the grid's measures, a channel's notes, a
// band of the sound and a sync track, each a function of the show time.
#include <gtest/gtest.h>

#include <cmath>

#include "Audio.h"
#include "MusicFixtures.h"
#include "ScriptTest.h"
#include "core/XOptions.h"
#include "music/XBandCurve.h"
#include "music/XMusicValues.h"
#include "music/XNoteCurve.h"
#include "music/XTrackCurve.h"
#include "quenda/Report.h"
#include "resources/XSoundTrackResource.h"
#include "values/XCurveManagerClass.h"

namespace {

// Checks curves that take their value from the show time instead of the parameter they are asked
// with. A test writes a generated module or tone with load(), which also loads a script of curves
// over it, and then reads values through at(). at() moves the music's clock first and asks the
// curve afterwards, always with the same parameter, so a test may jump to times in whatever order
// it likes. The track curve is also tested alone, by row number, without a script or music.
class MusicCurvesTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        quenda.Mem()->InitHeap(256u << 20, 0);
    }
    // Loads `curves` over the music file `file` holding `bytes`.
    void load(const std::string& file, const std::string& bytes, const std::string& curves) {
        dir.write("music/" + file, bytes);
        loadScript("<ZRK><Resources><SoundTrack><Name>M</Name><FileName>music\\" + file +
                   "</FileName></SoundTrack></Resources><Curves>" + curves + "</Curves></ZRK>");
    }
    // The curve's value at show time `t`.
    float at(const std::string& curve, double t) {
        tree.getMusic().setTime(t);
        XCurve* c = tree.getXCurveManager()->getCurve(curve);
        // An unknown name fails the test here and gives NAN, which fails the caller's comparison
        // too, instead of a null pointer being followed.
        EXPECT_NE(c, nullptr) << curve;
        return c ? c->GetValue(0.5f) : NAN;
    }
};

// A module of 0.12 s rows, 4 rows a beat, 16 a bar.
TEST_F(MusicCurvesTest, GridCurvesGiveTheBeatAndBarAtTheShowTime) {
    load("song.xm", testModule(6, 125, 2),
         "<beatphase><Name>BP</Name></beatphase><barphase><Name>BarP</Name></barphase><beat><Name>B</Name></beat>"
         "<bar><Name>Bar</Name></bar><row><Name>R</Name></row>");
    // With 0.12 s rows a beat lasts 0.48 s and a bar 1.92 s. Phases run from 0 up to 1 within
    // their beat or bar, while the counters give whole numbers from 0: 0.54 s is 1.125 beats, so
    // the phase is 0.125, and 7.69 s is 64.08 rows, so the count is 64. Pairs such as 0.47 and
    // 0.48 stand on either side of a step.
    struct Case {
        const char* curve;
        double t;
        float value;
    } cases[] = {
        {"BP", 0.0, 0.0f},  {"BP", 0.12, 0.25f}, {"BP", 0.54, 0.125f}, {"BarP", 0.96, 0.5f}, {"BarP", 2.4, 0.25f},
        {"B", 0.47, 0.0f},  {"B", 0.48, 1.0f},   {"B", 7.7, 16.0f},    {"Bar", 1.91, 0.0f},  {"Bar", 1.92, 1.0f},
        {"R", 0.119, 0.0f}, {"R", 0.13, 1.0f},   {"R", 7.69, 64.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(at(c.curve, c.t), c.value, 1e-4) << c.curve << " at " << c.t;
}

TEST_F(MusicCurvesTest, ANoteEnvelopeIsOneAtTheNoteAndHalfAHalfLifeLater) {
    load("song.xm", testModule(6, 125, 1, {2, 10}),
         "<note><Name>Kick</Name><Channel>1</Channel><HalfLife>0.1</HalfLife></note>"
         "<note><Name>Lead</Name><Channel>2</Channel></note>");
    // The level is 0.5 to the power of the time since the last note over the half-life. With 0.1
    // s, the note at 0.48 s has fallen to 0.5 at 0.58 s and to 0.25 at 0.68 s.
    EXPECT_FLOAT_EQ(at("Kick", 0.48), 1.0f);
    EXPECT_NEAR(at("Kick", 0.58), 0.5f, 1e-5);
    EXPECT_NEAR(at("Kick", 0.68), 0.25f, 1e-5);
    EXPECT_FLOAT_EQ(at("Kick", 0.96), 1.0f) << "the next note";
    // The first note on channel 2 is in row 2, at 2 * 0.12 = 0.24 s; until then there is nothing
    // to fall from and the level is 0.
    EXPECT_EQ(at("Lead", 0.2), 0.0f) << "before the channel's first note";
    EXPECT_FLOAT_EQ(at("Lead", 0.24), 1.0f);
    EXPECT_NEAR(at("Lead", 0.24 + XNoteCurve::kHalfLife), 0.5f, 1e-5) << "the default half-life";
}

TEST_F(MusicCurvesTest, ANoteCurveOnAChannelTheMusicLacksIsTold) {
    std::vector<std::string> said;
    // The listener has to be in place before load(), which is when the message comes, and is taken
    // off afterwards because it holds a reference to the local `said`.
    quenda::setReportListener([&said](const quenda::Report& r) {
        said.push_back(r.tag + ": " + r.text);
        return true;
    });
    load("song.xm", testModule(6, 125, 1), "<note><Name>N</Name><Channel>3</Channel></note>");
    quenda::setReportListener(nullptr);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "SCRIPT: note curve \"N\": the module has no channel 3 (its channels are 1 to 2)");
    EXPECT_EQ(at("N", 1.0), 0.0f);
}

TEST_F(MusicCurvesTest, ABandFollowsTheToneInsideItAndFallsAsItsSmoothingSays) {
    struct Case {
        double hz;
        float low, high;  // expected levels in the low and the high band
    };
    for (const Case& c : {Case{60, 0.5f, 0.0f}, Case{5000, 0.0f, 0.5f}}) {
        // The second round loads a script with the same names, so what the first round registered
        // is cleared out before it.
        clearRegistries();
        load("tone.wav", toneFile(2, 44100, 2, c.hz, 0.5),
             "<band><Name>Low</Name><Low>20</Low><High>150</High></band>"
             "<band><Name>High</Name><Low>3000</Low><High>8000</High><Smoothing>0.2</Smoothing></band>");
        EXPECT_NEAR(at("Low", 1.0), c.low, 0.03) << c.hz << " Hz";
        EXPECT_NEAR(at("High", 1.0), c.high, 0.03) << c.hz << " Hz";
    }
    // The tone ends at 2 s, so the last block of it whole is centred 1024
    // frames before: from there the smoothed level halves in 0.2 s, the
    // other drops at once.
    const float before = at("High", 1.9);
    EXPECT_NEAR(at("High", 2.0 - 1024.0 / 44100 + 0.2) / before, 0.5f, 0.05f);
    EXPECT_EQ(at("Low", 2.25), 0.0f);
}

TEST_F(MusicCurvesTest, ValuesAreTheSameAfterASeekAsWhenPlayedOn) {
    load("song.xm", sampleModule(),
         "<band><Name>Bass</Name><Low>30</Low><High>200</High><Smoothing>0.3</Smoothing></band>"
         "<note><Name>Kick</Name><Channel>1</Channel></note><beatphase><Name>P</Name></beatphase>");
    std::map<std::string, float> played;
    for (int frame = 0; frame <= 600; ++frame) {
        const double t = frame / 60.0;
        for (const char* name : {"Bass", "Kick", "P"}) {
            const float v = at(name, t);
            if (frame == 600) played[name] = v;
        }
    }
    // Goes far ahead first, so that the reads at 10 s come after a jump back instead of following
    // on from the frame before.
    at("Bass", 30.0);
    for (const char* name : {"Bass", "Kick", "P"}) {
        EXPECT_NEAR(at(name, 10.0), played[name], 1e-4 + 1e-3 * std::fabs(played[name])) << name;
    }
    // A silent band would also compare equal, so the level has to be clearly above zero.
    EXPECT_GT(played["Bass"], 0.01f);
}

// A capture renders the music offline while it draws: the values do not
// come from what is mixed, so they stay the same.
TEST_F(MusicCurvesTest, ValuesAreTheSameWhileTheMusicRendersOffline) {
    load("song.xm", sampleModule(),
         "<band><Name>Bass</Name><Low>30</Low><High>200</High><Smoothing>0.2</Smoothing></band>"
         "<note><Name>Kick</Name><Channel>1</Channel></note><bar><Name>Bar</Name></bar>");
    const double times[] = {0.5, 2.0, 7.7, 12.25};
    std::vector<float> played;
    for (double t : times) {
        for (const char* name : {"Bass", "Kick", "Bar"}) played.push_back(at(name, t));
    }
    CXAudio* audio = quenda.Audio();
    audio->SetOffline();
    tree.getXSoundTrack()->play();
    std::vector<float> mix(2 * 4096);
    size_t i = 0;
    for (double t : times) {
        // Each round mixes 4096 frames whatever `t` is, so the place of the mixer and the show
        // time asked are unrelated.
        audio->Render(mix.data(), 4096);
        at("Bass", 30.0);  // away, so that nothing kept from the first pass is read
        for (const char* name : {"Bass", "Kick", "Bar"}) EXPECT_EQ(at(name, t), played[i++]) << name << " at " << t;
    }
}

TEST_F(MusicCurvesTest, TheOptionsTempoWinsOverTheMusicsGrid) {
    // 100 beats a minute make a beat 0.6 s, where the module's own is 0.48 s. Beats count from
    // 0.25 s and round down: just before it the count is -1, not 0, and three beats on, at 2.05 s,
    // it is 3.
    XMusicTempo tempo;
    tempo.bpm = 100;
    tempo.firstBeat = 0.25f;
    tree.getMusic().setTempo(&tempo);
    load("song.xm", testModule(6, 125, 1), "<beat><Name>B</Name></beat>");
    EXPECT_EQ(tree.getMusic().grid().source(), MusicGrid::TEMPO);
    EXPECT_EQ(at("B", 0.24), -1.0f);
    EXPECT_EQ(at("B", 0.25), 0.0f);
    EXPECT_EQ(at("B", 0.25 + 0.6 * 3), 3.0f);
    tree.getMusic().setTempo(nullptr);
}

TEST_F(MusicCurvesTest, NumbersOutOfAllReasonGiveFiniteValues) {
    XMusicTempo tempo;
    tempo.bpm = 1e30f;
    tempo.firstBeat = -1e30f;
    tempo.rowsPerBeat = 2000000000;
    tempo.rowsPerBar = 2000000000;
    tree.getMusic().setTempo(&tempo);
    quenda::setReportListener([](const quenda::Report&) { return true; });
    load("tone.wav", toneFile(1, 44100, 2, 440, 0.5),
         "<beat><Name>B</Name></beat><row><Name>R</Name></row><band><Name>L</Name><Low>nan</Low><High>1e30</High>"
         "<Smoothing>1e30</Smoothing></band><track><Name>T</Name><Key><Row>1</Row><Value>inf</Value></Key>"
         "<Key><Row>2</Row><Value>3</Value></Key></track>");
    quenda::setReportListener(nullptr);
    for (const char* curve : {"B", "R", "L", "T"}) {
        for (double t : {-1e30, -1.0, 0.0, 0.5, 1e6, 1e30, static_cast<double>(NAN)}) {
            EXPECT_TRUE(std::isfinite(at(curve, t))) << curve << " at " << t;
        }
    }
    // With the infinite key gone one key is left, and a track with one key has its value at each
    // time.
    EXPECT_EQ(at("T", 0), 3.0f) << "the key without a finite value is left out";
    tree.getMusic().setTempo(nullptr);
}

TEST(TrackCurve, KeysEaseToTheNextAsTheirInterpolationSays) {
    XTrackCurve track;
    EXPECT_EQ(track.valueAt(5), 0.0f) << "no keys";
    // The keys are set out of order, so the curve has to sort them by row. A key's own
    // interpolation rules the way from it to the next key, and the unknown 9 of the key at 40
    // holds the value like a step.
    track.setKey(10, 10, XTRACK_LINEAR);
    track.setKey(0, 0, XTRACK_STEP);
    track.setKey(20, 20, XTRACK_SMOOTH);
    track.setKey(30, 30, XTRACK_RAMP);
    track.setKey(40, 40, 9);
    track.setKey(50, 50, XTRACK_LINEAR);
    // Before the first key and after the last the nearest value holds. Smooth is s * s * (3 - 2 *
    // s): 27.5 is 0.75 of the way from 20 to 30, which gives 0.84375 and so 28.4375. Ramp is s *
    // s: halfway from 30 to 40 gives 0.25 and so 32.5.
    struct Case {
        double row;
        float value;
    } cases[] = {{-5, 0},         {0, 0},          {5, 0},     {9.99, 0}, {10, 10}, {15, 15}, {25, 25},
                 {27.5, 28.4375}, {22.5, 21.5625}, {35, 32.5}, {45, 40},  {50, 50}, {70, 50}};
    for (const Case& c : cases) EXPECT_NEAR(track.valueAt(c.row), c.value, 1e-4) << "row " << c.row;
    // Replacing the key at 10 leaves six keys; deleting it leaves five, and deleting row 11, where
    // there is none, changes nothing. Row 15 then falls to the step key at 0.
    track.setKey(10, -1, XTRACK_STEP);
    EXPECT_EQ(track.valueAt(15), -1.0f) << "a key set again is replaced";
    track.deleteKey(10);
    track.deleteKey(11);
    EXPECT_EQ(track.getKeys().size(), 5u);
    EXPECT_EQ(track.valueAt(15), 0.0f);
}

TEST_F(MusicCurvesTest, ATrackFollowsTheRowsAndReadsBackWhatItWrote) {
    load("song.xm", testModule(6, 125, 1),
         "<track><Name>cam:x</Name><Key><Row>4</Row><Value>0.1</Value><Interpolation>1</Interpolation></Key>"
         "<Key><Row>8</Row><Value>3.4028235e38</Value><Interpolation>0</Interpolation></Key>"
         "<Key><Row>-2</Row><Value>7</Value></Key></track>");
    // The key at the negative row is left out, so row 0 lies before the first key, at 4, and has
    // its value, 0.1 rather than 7.
    EXPECT_FLOAT_EQ(at("cam:x", 0.0), 0.1f);
    // Row 5 is a quarter of the way from row 4 to row 8. At about 8.5e37 neighbouring floats are
    // up to 1e31 apart, hence the tolerance.
    EXPECT_NEAR(at("cam:x", 0.12 * 5), 0.1f + (3.4028235e38f - 0.1f) * 0.25f, 1e31);
    // Numbers are written in a short form that reads back as the same float: 0.1 stays 0.1, and
    // the largest float keeps its eight digits.
    const std::string saved = ScriptTest::saved(tree.getXCurveManager()->getCurve("cam:x"));
    EXPECT_EQ(saved,
              "\t<track>\n\t\t<Name>cam:x</Name>\n"
              "\t\t<Key><Row>4</Row><Value>0.1</Value><Interpolation>1</Interpolation></Key>\n"
              "\t\t<Key><Row>8</Row><Value>3.4028235e+38</Value><Interpolation>0</Interpolation></Key>\n"
              "\t</track>\n");
}

TEST_F(MusicCurvesTest, MusicCurvesRoundTrip) {
    dir.write("music/song.xm", testModule(6, 125, 1));
    expectRoundTrip(
        "<ZRK><Resources><SoundTrack><Name>M</Name><FileName>music\\song.xm</FileName></SoundTrack></Resources>"
        "<Curves><beatphase><Name>a</Name></beatphase><bar><Name>b</Name></bar>"
        "<note><Name>c</Name><Channel>2</Channel><HalfLife>0.5</HalfLife></note>"
        "<band><Name>d</Name><Low>40</Low><High>90</High><Smoothing>0.1</Smoothing></band>"
        "<track><Name>e</Name><Key><Row>3</Row><Value>0.3</Value><Interpolation>2</Interpolation></Key></track>"
        "</Curves></ZRK>");
}

}  // namespace
