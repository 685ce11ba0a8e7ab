// vestara play --sync against a fake sync editor: the editor keys a track
// while the show plays, moves and pauses it, saves; the show then plays the
// saved track the same without the editor.
#include <gtest/gtest.h>

#include <map>

#include "Audio.h"
#include "FakeSyncEditor.h"
#include "Files.h"
#include "MusicFixtures.h"
#include "PlayCommand.h"
#include "Registries.h"
#include "core/Vestara.h"
#include "music/XMusicValues.h"
#include "quenda/Quenda.h"
#include "quenda/Report.h"
#include "quenda/Seams.h"
#include "script/VestaraTree.h"
#include "values/XCurveManagerClass.h"

namespace {

const char* const kOptions = "<Options><Screen><Width>160</Width><Height>120</Height></Screen></Options>";

// A box that a track moves, over a module of 0.12 s rows.
const char* const kScript =
    "<ZRK>\n<Resources>\n<SoundTrack><Name>M</Name><FileName>music/song.xm</FileName></SoundTrack>\n"
    "<Plane2D><Name>box</Name><Width>20</Width><Height>20</Height><UpLeftCorner>0,0</UpLeftCorner></Plane2D>\n"
    "</Resources>\n<Curves>\n\t<track><Name>box:x</Name></track>\n</Curves>\n"
    "<Effects><Effect><Name>box</Name><Resource>box</Resource><Modifiers><LinkToPlane2dPosition>"
    "<PosStart>0,0</PosStart><PosEnd>100,0</PosEnd><Curve>box:x</Curve></LinkToPlane2dPosition></Modifiers>"
    "</Effect></Effects>\n<Layers><Layer><Intervals><Interval><Start>0</Start><End>20</End><Effect>box</Effect>"
    "</Interval></Intervals></Layer></Layers>\n</ZRK>\n";

class SyncPlayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir.write("options.xml", kOptions);
        dir.write("script/demo.zrk", kScript);
        dir.write("music/song.xm", testModule(6, 125, 4));
        quenda::seams::useFakeClock(1000, 16);
        quenda::seams::scriptKeys([this](int vk, uint32_t) { return vk == VK_ESCAPE && quit; });
        quenda::setReportListener([](const quenda::Report&) { return true; });
    }
    void TearDown() override {
        quenda::setReportListener(nullptr);
        EngineTest::TearDown();
    }

    // Plays the show; `atFrame` runs after each frame with its show time
    // and the value of the track.
    void play(bool sync, const std::function<void(int frame, float t, float value)>& atFrame) {
        Show show;
        std::string error;
        ASSERT_TRUE(show.open(dir.path(), {}, Show::Output::Window, error)) << error;
        ASSERT_TRUE(show.load()) << show.problems().all().front().describe();
        PlayOptions options;
        if (sync) {
            options.syncHost = "127.0.0.1";
            options.syncPort = editor.port();
        }
        ShowPlayer player(show, options);
        tree = show.player().getVestaraTree();
        track = tree->getXCurveManager()->getCurve("box:x");
        ASSERT_NE(track, nullptr);
        int frame = 0;
        quit = false;
        player.onFrame = [&](float t) { atFrame(frame++, t, track->GetValue(0)); };
        player.run();
    }
    // The track's value at show time `t`.
    float valueAt(float t) {
        tree->getMusic().setTime(t);
        return track->GetValue(0);
    }

    TempDir dir;
    FakeEditor editor;
    bool quit = false;
    VestaraTree* tree = nullptr;
    XCurve* track = nullptr;
};

TEST_F(SyncPlayTest, AnEditorKeysATrackWhileTheShowPlaysAndTheSavedShowPlaysTheSame) {
    std::vector<std::pair<float, float>> keyed;  // show time, the track's value
    std::vector<std::string> steps;
    std::string rows;
    float rowsUntil = 0;
    int step = 0;
    play(true, [&](int, float t, float value) {
        switch (step) {
            case 0:  // the greeting and the request for the track
                if (editor.accepted() && editor.take("hello, synctracker!")) {
                    editor.send("hello, demo!");
                    ++step;
                }
                break;
            case 1:
                if (editor.take(FakeEditor::getTrack("box:x"))) {
                    editor.send(FakeEditor::setKey(0, 0, 0.0f, 1) + FakeEditor::setKey(0, 32, 1.0f, 2) +
                                FakeEditor::setKey(0, 64, 0.25f, 0));
                    ++step;
                }
                break;
            case 2:  // the show plays on and tells its rows
                keyed.emplace_back(t, value);
                if (t > 1.0f) {
                    rows = editor.received();
                    rowsUntil = t;
                    editor.send(FakeEditor::setRow(40) + std::string{'\4', '\1'});
                    ++step;
                }
                break;
            case 3:  // moved to row 40 and held there
                if (std::abs(t - 40 * 0.12f) < 1e-3f) steps.push_back("at row 40");
                if (steps.size() == 5) {
                    editor.send(std::string{'\4', '\0'} + std::string(1, '\5'));
                    ++step;
                }
                break;
            case 4:
                keyed.emplace_back(t, value);
                if (t > 6.0f) quit = true;
                break;
        }
    });
    ASSERT_EQ(step, 4);
    EXPECT_EQ(steps.size(), 5u) << "paused at the row the editor chose";
    // It told each row it came to as it played (a slow frame may step over
    // one), up to the row of the frame the editor read them in.
    ASSERT_GE(rows.size(), 5u);
    ASSERT_EQ(rows.size() % 5, 0u);
    int last = -1;
    for (size_t i = 0; i < rows.size(); i += 5) {
        ASSERT_EQ(rows[i], '\3') << "message " << i / 5;
        const int row = static_cast<uint8_t>(rows[i + 4]);
        EXPECT_GT(row, last) << "message " << i / 5;
        last = row;
    }
    EXPECT_EQ(last, static_cast<int>(rowsUntil / 0.12f));
    // Saved into the script, the rest of it as it was.
    const std::string saved = readFile(dir.file("script/demo.zrk"));
    EXPECT_NE(saved.find("<Key><Row>32</Row><Value>1</Value><Interpolation>2</Interpolation></Key>"), std::string::npos)
        << saved;
    EXPECT_EQ(saved.substr(0, saved.find("<Curves>")),
              std::string(kScript).substr(0, std::string(kScript).find("<Curves>")));

    // Without the editor, the same values at the same times.
    ASSERT_GT(keyed.size(), 100u);
    clearRegistries();
    play(false, [&](int frame, float, float) {
        if (frame > 0) return;
        for (const auto& [t, value] : keyed) EXPECT_EQ(valueAt(t), value) << "at " << t << " s";
        quit = true;
    });
    EXPECT_NE(keyed.front().second, keyed.back().second);
}

}  // namespace
