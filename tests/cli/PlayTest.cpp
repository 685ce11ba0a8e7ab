// vestara play in the test's process, drawing offscreen, on the fake clock
// (16 ms a frame) with scripted keys: the playback keys, and --watch loading
// a saved script at the same show time.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Files.h"
#include "GlTest.h"
#include "PlayCommand.h"
#include "Process.h"
#include "Registries.h"
#include "core/Vestara.h"
#include "quenda/Quenda.h"
#include "quenda/Seams.h"

namespace {

// The clear colour is written in hex and has to agree with kClear below, which the tests look for
// where the box is not drawn.
const char* const kOptions =
    "<Options><Screen><Width>320</Width><Height>240</Height><ClearColor>203080</ClearColor>"
    "<Title>Box</Title></Screen></Options>";

// A white box of 160x120 with its corner at `corner`, shown from 0 to `end`.
std::string boxScript(const std::string& corner, int end = 30) {
    return "<ZRK>\n<Resources>\n<Plane2D><Name>box</Name><Width>160</Width><Height>120</Height><UpLeftCorner>" +
           corner +
           "</UpLeftCorner></Plane2D>\n</Resources>\n<Effects><Effect><Name>box</Name><Resource>box</Resource>"
           "</Effect></Effects>\n<Layers><Layer><Intervals><Interval><Start>0</Start><End>" +
           std::to_string(end) + "</End><Effect>box</Effect></Interval></Intervals></Layer></Layers>\n</ZRK>\n";
}

struct Drawn {
    float time;
    Rgb corner;  // the pixel at (10, 10)
};

class PlayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir.write("options.xml", kOptions);
        dir.write("script/demo.zrk", boxScript("80,60"));
        quenda::seams::useFakeClock(1000, 16);
        // The function reads held, firstPump and escapeAt at each call, so a test may change them
        // while the show plays.
        quenda::seams::scriptKeys([this](int vk, uint32_t pump) {
            // Counts pumps from the start of the run: with firstPump 7, pump 8 is frame 0 and pump
            // 18 is frame 10. The casts keep the difference signed, so an earlier pump gives a
            // negative frame and not a huge one.
            const int frame = static_cast<int>(pump) - static_cast<int>(firstPump) - 1;
            for (const Held& h : held) {
                if (h.vk == vk && frame >= h.from && frame < h.to) return true;
            }
            // Escape stays down from escapeAt on, which ends the show; a frame callback can bring
            // the end nearer by lowering escapeAt.
            return vk == VK_ESCAPE && frame >= escapeAt;
        });
    }

    // Plays the show until frame `lastFrame`; `atFrame` runs after each frame.
    void play(int lastFrame, bool watch = false, std::function<void(int frame)> atFrame = nullptr) {
        Show show;
        std::string error;
        ASSERT_TRUE(show.open(dir.path(), {}, Show::Output::Window, error)) << error;
        // When watching, a show that does not load is allowed, as the player then waits for a
        // save. The message is built only when the assertion fails, so front() is reached only
        // then.
        ASSERT_TRUE(show.load() || watch) << show.problems().all().front().describe();
        PlayOptions options;
        options.watch = watch;
        ShowPlayer player(show, options);
        // Kept for the frame callbacks, which run while the local show still exists.
        quenda = show.player().getQuenda();
        // Frames 0 to lastFrame are drawn, so play(30) gives 31 of them. This overwrites an
        // escapeAt set before the call; set it from atFrame.
        escapeAt = lastFrame + 1;
        player.onFrame = [&](float t) {
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            quenda->Vgs()->ReadFrame(rgba, w, h);
            // Four bytes a pixel, rows of w pixels: at a width of 320 the offset is (10 * 320 +
            // 10) * 4 = 12840.
            const size_t at = (static_cast<size_t>(10) * w + 10) * 4;
            drawn.push_back({t, Rgb{rgba[at], rgba[at + 1], rgba[at + 2]}});
            // The frame is already recorded, so the callback may read drawn[frame].
            if (atFrame) atFrame(static_cast<int>(drawn.size()) - 1);
        };
        // Taken right before the run, so that pumps made while loading do not shift the frame
        // numbers.
        firstPump = quenda::seams::pumpCount();
        player.run();
    }
    // The key is down from frame `from` up to but not including `to`: hold(VK_F11, 3, 4) is a
    // press of one frame.
    void hold(int vk, int from, int to) { held.push_back({vk, from, to}); }
    // Show time gone by since the frame before; `frame` must be at least 1.
    float step(int frame) const { return drawn[frame].time - drawn[frame - 1].time; }

    struct Held {
        int vk;
        int from, to;
    };
    std::vector<Held> held;
    int escapeAt = 1000;
    uint32_t firstPump = 0;
    TempDir dir;
    CQuenda* quenda = nullptr;
    std::vector<Drawn> drawn;
};

const Rgb kClear{0x20, 0x30, 0x80};
const Rgb kWhite{255, 255, 255};

TEST_F(PlayTest, PlaybackKeys) {
    const struct {
        const char* what;
        int vk, from, to;  // held over these frames
        std::function<void(const std::vector<Drawn>&)> expect;
    } cases[] = {
        {"Space pauses, and again goes on", VK_SPACE, 10, 11,
         [](const std::vector<Drawn>& d) {
             // Frame 10, which sees the key, still moves on by 16 ms; the time stands still from
             // frame 11. The key goes down again at frame 20, so the loop stops before it.
             for (int f = 11; f < 20; ++f) EXPECT_EQ(d[f].time, d[10].time) << f;
             EXPECT_NEAR(d[10].time, d[9].time + 0.016, 1e-4);
         }},
        {"Home goes to the start", VK_HOME, 10, 11, [](const std::vector<Drawn>& d) { EXPECT_EQ(d[10].time, 0.0f); }},
        {"Page Down goes 10 s on", VK_NEXT, 10, 11,
         [](const std::vector<Drawn>& d) { EXPECT_NEAR(d[10].time, d[9].time + 10.016, 1e-3); }},
        {"Page Up goes 10 s back, not before 0", VK_PRIOR, 10, 11,
         [](const std::vector<Drawn>& d) { EXPECT_EQ(d[10].time, 0.0f); }},
        {"Right moves 100 ms a frame", VK_RIGHT, 10, 13,
         [](const std::vector<Drawn>& d) { EXPECT_NEAR(d[12].time, d[9].time + 3 * 0.116, 1e-3); }},
        {"Left moves back 100 ms a frame", VK_LEFT, 10, 11,
         [](const std::vector<Drawn>& d) { EXPECT_NEAR(d[10].time, d[9].time - 0.084, 1e-3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        held = {{c.vk, c.from, c.to}};
        // Only the pause needs a second press, to show that the time runs on afterwards.
        if (c.vk == VK_SPACE) held.push_back({VK_SPACE, 20, 21});
        drawn.clear();
        play(30);
        ASSERT_EQ(drawn.size(), 31u);
        c.expect(drawn);
        if (c.vk == VK_SPACE) {
            EXPECT_NEAR(step(21), 0.016, 1e-4) << "it goes on from where it paused";
        }
    }
}

TEST_F(PlayTest, AnEscapeShorterThanAFrameEndsTheShowAfterTheNextFrame) {
    // Real key events, not scripted states: otherwise the show runs to its end.
    quenda::seams::scriptKeys(nullptr);
    play(1000, false, [](int frame) {
        if (frame == 5) {
            ASSERT_TRUE(quenda::seams::pressKey(VK_ESCAPE));
        }
    });
    // Frames 0 to 5 make six: the key is pressed in the callback of frame 5, and no further frame
    // is recorded.
    EXPECT_EQ(drawn.size(), 6u);
}

TEST_F(PlayTest, F11TurnsFullScreenOnAndOff) {
    std::vector<bool> full;
    hold(VK_F11, 3, 4);
    hold(VK_F11, 6, 7);
    play(8, false, [&](int) { full.push_back(quenda->Vgs()->IsFullScreen()); });
    // The state is read before the first press and then one frame after each press, at frames 4
    // and 7.
    EXPECT_FALSE(full[2]);
    EXPECT_TRUE(full[4]);
    EXPECT_FALSE(full[7]);
}

// Started on a show that does not load, watching waits with an empty frame
// and says why in the title; a save that loads plays. A show that loads with
// warnings counts them in the title.
TEST_F(PlayTest, WatchingAShowThatDoesNotLoadWaitsForASaveThatDoes) {
    dir.write("script/demo.zrk", boxScript("0,0") + "</Layers>");
    std::string waiting, warned;
    int loaded = -1;
    play(600, true, [&](int frame) {
        if (frame == 5) {
            waiting = quenda->Vgs()->GetWindowTitle();
            // Loads, with a resource nothing uses.
            std::string script = boxScript("0,0");
            // The unused camera gives the one warning the title must count, and the box moved to
            // the corner turns the tested pixel white once this script plays.
            script.replace(script.find("</Resources>"), 0, "<Camera><Name>spare</Name></Camera>");
            dir.write("script/demo.zrk", script);
        }
        if (frame > 5 && loaded < 0 && near(drawn[frame].corner, kWhite, 2)) {
            loaded = frame;
            // Leaves one more frame after the load, so the title is read again and the last
            // reading counts.
            escapeAt = frame + 2;
        }
        if (loaded >= 0) warned = quenda->Vgs()->GetWindowTitle();
        // The show's clock is fake but the watching needs real time: with this pause 600 frames
        // last at least 1.2 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    for (int f = 0; f <= 5; ++f) EXPECT_TRUE(near(drawn[f].corner, kClear, 2)) << "frame " << f;
    EXPECT_NE(waiting.find("not loaded: "), std::string::npos) << waiting;
    EXPECT_NE(waiting.find("/script/demo.zrk:8: Extra content at the end of the document"), std::string::npos)
        << waiting;
    ASSERT_GT(loaded, 5);
    EXPECT_EQ(warned.find("not loaded"), std::string::npos) << warned;
    EXPECT_NE(warned.find(" - 1 warning"), std::string::npos) << warned;
}

TEST_F(PlayTest, WatchingLoadsASavedScriptAtTheSameShowTime) {
    // The frames at which each stage was first seen, -1 until then. Each stage writes the file for
    // the next: the moved box, then a broken script, then the first box again. A stage is looked
    // for only after the one before it, so the saves cannot run into each other.
    int reloaded = -1, broken = -1, fixed = -1;
    std::string title, lastTitle;
    testing::internal::CaptureStderr();
    play(600, true, [&](int frame) {
        if (frame == 10) dir.write("script/demo.zrk", boxScript("0,0"));
        if (reloaded < 0 && near(drawn[frame].corner, kWhite, 2)) {
            reloaded = frame;
            dir.write("script/demo.zrk", boxScript("0,0") + "</Layers>");
        }
        if (reloaded >= 0 && broken < 0 && quenda->Vgs()->GetWindowTitle().find("not loaded") != std::string::npos) {
            broken = frame;
            title = quenda->Vgs()->GetWindowTitle();
            dir.write("script/demo.zrk", boxScript("80,60"));
        }
        // The broken script never plays, so the pixel turns back to the clear colour only when the
        // repaired one, with the box in the middle, has loaded.
        if (broken >= 0 && fixed < 0 && near(drawn[frame].corner, kClear, 2)) fixed = frame;
        if (fixed >= 0) {
            escapeAt = frame + 1;
            lastTitle = quenda->Vgs()->GetWindowTitle();
        }
        // The file system tells of a save a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    // Fetched before the assertions, so that their messages can show what the program wrote.
    const std::string err = testing::internal::GetCapturedStderr();

    ASSERT_GT(reloaded, 10) << err;
    EXPECT_TRUE(near(drawn[reloaded - 1].corner, kClear, 2)) << drawn[reloaded - 1].corner;
    EXPECT_LT(reloaded, 10 + 40) << "within half a second of the save (16 ms a frame)";
    EXPECT_NEAR(step(reloaded), 0.016, 1e-3) << "the show goes on at the same time";
    ASSERT_GT(broken, reloaded) << err;
    for (int f = reloaded; f <= broken; ++f)
        EXPECT_TRUE(near(drawn[f].corner, kWhite, 2)) << "the old show plays on, frame " << f;
    EXPECT_NE(err.find("/script/demo.zrk:8: error: Extra content at the end of the document"), std::string::npos)
        << err;
    EXPECT_NE(title.find("Box - "), std::string::npos) << title;
    EXPECT_NE(title.find("not loaded: "), std::string::npos) << title;
    ASSERT_GT(fixed, broken) << err;
    EXPECT_EQ(lastTitle.find("not loaded"), std::string::npos) << lastTitle;
    // Over all three saves the show time may stand still but must not run backwards.
    for (int f = 1; f < static_cast<int>(drawn.size()); ++f) EXPECT_GE(step(f), 0.0f) << f;
}

// A saved shader is read again alone, the show going on as it is; a save
// that does not compile leaves the last good shader drawing.
TEST_F(PlayTest, WatchingReadsASavedShaderAlone) {
    const auto shader = [](const char* colour) {
        return std::string("void mainImage(out vec4 c, in vec2 p) {\n    c = vec4(") + colour + ", 1.0);\n}\n";
    };
    dir.write("shaders/fill.glsl", shader("1.0, 0.0, 0.0"));
    // Replaces the box script from SetUp with a plane drawn by the shader, so the tested pixel
    // shows the shader's colour.
    dir.write("script/demo.zrk",
              "<ZRK><Resources><ShaderPlane><Name>fill</Name><FileName>shaders/fill.glsl</FileName></ShaderPlane>"
              "</Resources><Effects><Effect><Name>fill</Name><Resource>fill</Resource></Effect></Effects><Layers>"
              "<Layer><Intervals><Interval><Start>0</Start><End>30</End><Effect>fill</Effect></Interval></Intervals>"
              "</Layer></Layers></ZRK>");
    const Rgb red{255, 0, 0}, green{0, 255, 0};
    int greenAt = -1, brokenAt = -1;
    std::string title;
    testing::internal::CaptureStderr();
    play(600, true, [&](int frame) {
        if (frame == 10) dir.write("shaders/fill.glsl", shader("0.0, 1.0, 0.0"));
        if (greenAt < 0 && near(drawn[frame].corner, green, 2)) {
            greenAt = frame;
            // The extra bracket and the unknown name keep this from compiling. Were it to draw all
            // the same, the pixel would no longer be green.
            dir.write("shaders/fill.glsl", shader("0.0, 0.0, 1.0) + oops"));
        }
        if (greenAt >= 0 && brokenAt < 0 && quenda->Vgs()->GetWindowTitle().find("fill.glsl:2") != std::string::npos) {
            brokenAt = frame;
            title = quenda->Vgs()->GetWindowTitle();
            // Two more frames are drawn after the error shows, to see that the green shader still
            // draws then.
            escapeAt = frame + 3;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(near(drawn[5].corner, red, 2)) << drawn[5].corner;
    ASSERT_GT(greenAt, 10) << err;
    ASSERT_GT(brokenAt, greenAt) << err;
    for (int f = greenAt; f < static_cast<int>(drawn.size()); ++f) {
        EXPECT_TRUE(near(drawn[f].corner, green, 2)) << "the last good shader draws on, frame " << f;
    }
    EXPECT_NE(err.find("shaders/fill.glsl:2: error: "), std::string::npos) << err;
    EXPECT_NE(err.find("vestara: shaders read again at "), std::string::npos) << err;
    EXPECT_EQ(err.find(" loaded again at "), std::string::npos) << "the show was not loaded again: " << err;
    // Every step is one frame of the clock, across the good save and the broken one: reading a
    // shader neither stops the show nor moves its time.
    for (int f = 1; f < static_cast<int>(drawn.size()); ++f) EXPECT_NEAR(step(f), 0.016, 1e-3) << f;
}

}  // namespace
