// The studio in a window, driven by input put in the window's event queue as
// a hand would: a drag on the timeline, a key dragged on the curve panel,
// Ctrl+Z and Ctrl+S, and a layout compared with a committed picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Files.h"
#include "GlTest.h"
#include "Pictures.h"
#include "Registries.h"
#include "ScriptCheck.h"
#include "Snapping.h"
#include "Studio.h"
#include "TimelinePanel.h"
#include "core/Vestara.h"
#include "core/XOptions.h"
#include "music/XMusicValues.h"
#include "quenda/CXVgs.h"
#include "quenda/Input.h"
#include "quenda/Quenda.h"
#include "quenda/Report.h"
#include "quenda/Seams.h"
#include "quenda/Ticks.h"
#include "script/VestaraTree.h"
#include "script/XUtil.h"

namespace {

using quenda::InputEvent;

TEST(Snapping, ADragLandsOnTheNearestMarkWithinReachOrWhereThePointerIs) {
    Snapping snapping;
    for (float mark : {1.0f, 2.0f, 2.5f}) snapping.add(mark);
    EXPECT_EQ(snapping.snap(2.2f, 0.25f), 2.0f);
    EXPECT_EQ(snapping.snap(2.3f, 0.25f), 2.5f);
    EXPECT_EQ(snapping.snap(1.6f, 0.25f), 1.6f);  // nothing within reach
    EXPECT_EQ(snapping.snap(2.2f, 0.0f), 2.2f);   // snapping off
    // A span 0..3 moved by 1.9: its end lands nearer a mark (5.0 - 4.9) than
    // its start (2.0 - 1.9)... both 0.1 away: the start wins a tie.
    snapping.add(5.0f);
    EXPECT_FLOAT_EQ(snapping.snapSpan(0, 3, 1.9f, 0.25f), 2.0f);
    EXPECT_FLOAT_EQ(snapping.snapSpan(0, 3, 1.95f, 0.25f), 2.0f);
    EXPECT_FLOAT_EQ(snapping.snapSpan(10, 13, -8.08f, 0.25f), -8.0f);  // start 1.92 to 2.0
    EXPECT_FLOAT_EQ(snapping.snapSpan(10, 11, 3.3f, 0.25f), 3.3f);
}

// The text a check runs on lies in TMPDIR while it runs and is gone once it
// is not needed, also when the check could not start.
TEST(ScriptCheck, TheTextsFileLiesInTmpdirAndIsRemovedHoweverTheCheckEnds) {
    TempDir tmp;
    TempDir bin;
    const std::string slow = bin.write("slow", "#!/bin/sh\nsleep 30\n");
    ASSERT_EQ(::chmod(slow.c_str(), 0755), 0);
    // Put back however the test ends, for the tests after it.
    struct Tmpdir {
        explicit Tmpdir(const std::string& dir) : was(std::getenv("TMPDIR") != nullptr) {
            if (was) previous = std::getenv("TMPDIR");
            ::setenv("TMPDIR", dir.c_str(), 1);
        }
        ~Tmpdir() {
            if (was) ::setenv("TMPDIR", previous.c_str(), 1);
            else ::unsetenv("TMPDIR");
        }
        bool was;
        std::string previous;
    } tmpdir(tmp.path());
    const auto files = [&] {
        return std::distance(std::filesystem::directory_iterator(tmp.path()), std::filesystem::directory_iterator());
    };
    {
        ScriptCheck check;
        check.use(slow, "show");
        check.poll("text", 1, 0);
        check.poll("text", 1, ScriptCheck::kSettleMs);
        ASSERT_TRUE(check.running());
        EXPECT_EQ(files(), 1);
    }
    EXPECT_EQ(files(), 0) << "stopped while running";
    {
        // Room for the file's descriptor but not for the pipe's two.
        const int lowest = ::dup(0);
        ASSERT_GE(lowest, 0);
        ::close(lowest);
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        rlimit tight = limit;
        tight.rlim_cur = static_cast<rlim_t>(lowest) + 1;
        ScriptCheck check;
        check.use(slow, "show");
        check.poll("text", 1, 0);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        check.poll("text", 1, ScriptCheck::kSettleMs);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        EXPECT_FALSE(check.running());
        EXPECT_EQ(files(), 0) << "no pipe for its output";
    }
}

class StudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        quenda::setReportListener([](const quenda::Report&) { return true; });
        std::filesystem::copy(VESTARA_SOURCE_DIR "/shows/sample", dir.path(), std::filesystem::copy_options::recursive);
        studio = std::make_unique<Studio>(StudioOptions{dir.path(), 1280, 720, true});
        std::string error;
        ASSERT_TRUE(studio->open(error)) << error;
        studio->waitForWaveform();
        frames(3);
    }
    void TearDown() override {
        studio.reset();
        quenda::setReportListener(nullptr);
        EngineTest::TearDown();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) studio->frame();
    }
    // An event in the window's queue, and no frame yet.
    void send(InputEvent::Kind kind, float x = 0, float y = 0, int scancode = 0) {
        InputEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        event.scancode = scancode;
        ASSERT_TRUE(quenda::seams::pushInput(event));
    }
    void push(InputEvent::Kind kind, float x = 0, float y = 0, int scancode = 0) {
        send(kind, x, y, scancode);
        frames(1);
    }
    void click(float x, float y, int button = 0) {
        push(InputEvent::Kind::MouseMove, x, y);
        InputEvent event;
        event.x = x;
        event.y = y;
        event.button = button;
        for (auto kind : {InputEvent::Kind::MouseDown, InputEvent::Kind::MouseUp}) {
            event.kind = kind;
            ASSERT_TRUE(quenda::seams::pushInput(event));
            frames(1);
        }
    }
    // Presses an answer of the question the studio asks.
    void answer(const char* label) {
        frames(1);
        float x = 0, y = 0;
        ASSERT_TRUE(studio->answerAt(label, x, y)) << label;
        click(x, y);
    }
    // Another program writes the script; the studio looks at it a moment later.
    void writeOutside(const std::string& text) {
        dir.write("script/demo.zrk", text);
        // A time of its own, however coarse the file system's clock.
        static int written = 0;
        std::filesystem::last_write_time(
            studio->scriptPath(), std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++written));
        quenda::seams::advanceClock(1000);
        frames(2);
    }
    void drag(float x0, float y0, float x1, float y1) {
        push(InputEvent::Kind::MouseMove, x0, y0);
        push(InputEvent::Kind::MouseDown, x0, y0);
        push(InputEvent::Kind::MouseMove, (x0 + x1) / 2, (y0 + y1) / 2);
        push(InputEvent::Kind::MouseMove, x1, y1);
        push(InputEvent::Kind::MouseUp, x1, y1);
    }
    void keys(std::initializer_list<int> held, int key) {
        for (int k : held) push(InputEvent::Kind::KeyDown, 0, 0, k);
        push(InputEvent::Kind::KeyDown, 0, 0, key);
        push(InputEvent::Kind::KeyUp, 0, 0, key);
        for (int k : held) push(InputEvent::Kind::KeyUp, 0, 0, k);
    }
    std::vector<uint8_t> picture() {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(studio->show().player().getQuenda()->Vgs()->ReadFrame(rgba, w, h));
        return rgba;
    }
    static double difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size() || a.empty()) return 1e9;
        double sum = 0;
        for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
        return sum / static_cast<double>(a.size());
    }
    int layerOf(const std::string& effect) {
        for (int l = 0; l < studio->model().layerCount(); ++l) {
            for (const XIntervalText& it : studio->model().intervals(l)) {
                if (it.effect == effect) return l;
            }
        }
        return -1;
    }

    TempDir dir;
    std::unique_ptr<Studio> studio;
};

TEST_F(StudioTest, ADragMovesAnIntervalToTheNextBeatAndTheSavedScriptSaysSo) {
    const int layer = layerOf("spinningTorus");
    ASSERT_GE(layer, 0);
    // Scrolled so that the layer's row is in view.
    const float y = studio->timelineRowY(layer) + 10;
    ASSERT_LT(y, 720 - 40) << "the torus's row is out of view";
    const MusicGrid& grid = studio->show().player().getVestaraTree()->getMusic().grid();
    float beat = 0;
    for (double b : grid.beats()) {
        if (b > 1.0) {
            beat = static_cast<float>(b);
            break;
        }
    }
    ASSERT_GT(beat, 1.0f);
    // The pointer lets go a little past the beat; the start snaps back onto it.
    const float x = studio->timelineX(4);
    drag(x, y, studio->timelineX(4 + beat + 0.08f), y);
    const XIntervalText moved = studio->model().intervals(layer)[0];
    EXPECT_FLOAT_EQ(moved.start, beat);
    EXPECT_FLOAT_EQ(moved.end, beat + 16);

    // Shift lets it go where the pointer puts it.
    const float shiftedFrom = studio->timelineX(moved.start + 4);
    push(InputEvent::Kind::KeyDown, 0, 0, quenda::kKeyLeftShift);
    drag(shiftedFrom, y, shiftedFrom + 7, y);
    push(InputEvent::Kind::KeyUp, 0, 0, quenda::kKeyLeftShift);
    EXPECT_NEAR(studio->model().intervals(layer)[0].start, beat + 7 / studio->state().pixelsPerSecond, 0.01f);

    keys({quenda::kKeyLeftCtrl}, quenda::kKeyZ);  // the free move undone
    keys({quenda::kKeyLeftCtrl}, quenda::kKeyS);
    const std::string saved = readFile(studio->scriptPath());
    const std::string expected = "<Interval><Start>" + XEditModel::number(beat) + "</Start><End>" +
                                 XEditModel::number(beat + 16) + "</End><Effect>spinningTorus</Effect>";
    EXPECT_NE(saved.find(expected), std::string::npos) << expected;
    EXPECT_EQ(readFile(studio->scriptPath() + "~"), readFile(VESTARA_SOURCE_DIR "/shows/sample/script/demo.zrk"));
    EXPECT_FALSE(studio->model().modified());
}

// A hand quicker than the frames (a flick, xdotool): every event of a drag
// and of Ctrl+Z comes in before one frame, and each still counts.
TEST_F(StudioTest, EventsFasterThanTheFramesAreEachSeenInTurn) {
    const int layer = layerOf("spinningTorus");  // from 0 s
    ASSERT_GE(layer, 0);
    const float y = studio->timelineRowY(layer) + 8, x = studio->timelineX(4);
    push(InputEvent::Kind::KeyDown, 0, 0, quenda::kKeyLeftShift);  // no snapping: the pointer's own place
    send(InputEvent::Kind::MouseMove, x, y);
    send(InputEvent::Kind::MouseDown, x, y);
    send(InputEvent::Kind::MouseMove, x + 30, y);
    send(InputEvent::Kind::MouseMove, x + 60, y);
    send(InputEvent::Kind::MouseUp, x + 60, y);
    frames(6);
    push(InputEvent::Kind::KeyUp, 0, 0, quenda::kKeyLeftShift);
    EXPECT_NEAR(studio->model().intervals(layer)[0].start, 60 / studio->state().pixelsPerSecond, 0.01f);
    ASSERT_TRUE(studio->model().canUndo());

    send(InputEvent::Kind::KeyDown, 0, 0, quenda::kKeyLeftCtrl);
    send(InputEvent::Kind::KeyDown, 0, 0, quenda::kKeyZ);
    send(InputEvent::Kind::KeyUp, 0, 0, quenda::kKeyZ);
    send(InputEvent::Kind::KeyUp, 0, 0, quenda::kKeyLeftCtrl);
    frames(6);
    EXPECT_EQ(studio->model().intervals(layer)[0].start, 0.0f);
    EXPECT_FALSE(studio->model().modified());
}

// The ruler and the rows reach the end of the show and of its music, the
// whole of it in view at first and at the widest zoom; the playhead stands
// where the ruler puts its time.
TEST_F(StudioTest, TheTimelineSpansTheWholeShowAndThePlayheadStandsAtItsTime) {
    const StudioState& state = studio->state();
    EXPECT_FLOAT_EQ(state.end, 40.0f);
    EXPECT_GT(state.length, state.end) << "the sample's music goes on past its last interval";
    const float right = 1280 * 0.68f;  // the timeline's side of the window
    EXPECT_LT(studio->timelineX(state.length), right);
    EXPECT_GT(studio->timelineX(state.length), right - 40);

    const float y = studio->timelineRowY(0) + 8, x = studio->timelineX(20);
    const float whole = state.pixelsPerSecond;
    push(InputEvent::Kind::MouseMove, x, y);
    push(InputEvent::Kind::KeyDown, 0, 0, quenda::kKeyLeftCtrl);
    push(InputEvent::Kind::Wheel, 0, -5);  // out, as far as it goes
    EXPECT_FLOAT_EQ(state.pixelsPerSecond, whole);
    push(InputEvent::Kind::Wheel, 0, 6);  // in, about the pointer
    EXPECT_GT(state.pixelsPerSecond, 3 * whole);
    EXPECT_NEAR(studio->timelineX(20), x, 1.0f);
    push(InputEvent::Kind::KeyUp, 0, 0, quenda::kKeyLeftCtrl);
    push(InputEvent::Kind::Wheel, 0, -100);  // scrolled far on: the view stops at the end
    EXPECT_GT(studio->timelineX(state.length), right - 40);
    EXPECT_LT(studio->timelineX(state.length), right);

    // The playhead's red line, read back from the window, at its time.
    studio->state().playhead = state.scroll + 2.42f;
    studio->state().seeked = true;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    studio->screenshot(rgba, w, h);
    const int row = static_cast<int>(studio->timelineRowY(0)) + 3;
    int first = -1, last = -1;
    for (int px = 0; px < static_cast<int>(right); ++px) {
        const uint8_t* p = &rgba[(static_cast<size_t>(row) * w + px) * 4];
        if (p[0] > 200 && p[1] < 90 && p[2] < 90) {
            if (first < 0) first = px;
            last = px;
        }
    }
    ASSERT_GE(first, 0) << "no playhead on the row";
    EXPECT_NEAR((first + last + 1) / 2.0f, studio->timelineX(state.playhead), 1.5f);
}

TEST_F(StudioTest, AKeyDraggedOnTheCurveChangesThePictureAndUndoBringsItBack) {
    studio->state().playhead = 10;  // the flight's camera eases its view here
    studio->state().seeked = true;
    frames(2);
    // A click on the camera's interval brings up the curve it follows.
    click(studio->timelineX(20), studio->timelineRowY(layerOf("flight")) + 8);
    ASSERT_EQ(studio->state().curve, "ease");
    frames(1);
    const std::vector<uint8_t> before = picture();
    float kx = 0, ky = 0;
    ASSERT_TRUE(studio->curveKey(1, kx, ky));
    drag(kx, ky, kx, ky + 60);
    ASSERT_EQ(studio->model().keys("ease").size(), 2u);
    EXPECT_LT(studio->model().keys("ease")[1].y, 0.8f);
    frames(1);
    const std::vector<uint8_t> bent = picture();
    EXPECT_GT(difference(before, bent), 1.0);

    keys({quenda::kKeyLeftCtrl}, quenda::kKeyZ);
    frames(1);
    EXPECT_LT(difference(before, picture()), 0.5);
    EXPECT_FALSE(studio->model().modified());
}

TEST_F(StudioTest, TheCurveShowsItsValueAtThePlayheadInTheSelectedInterval) {
    // The camera's flight, 0 to 40 s, follows `ease` (keys 0,0 and 1,1).
    const int layer = layerOf("flight");
    ASSERT_GE(layer, 0);
    const XIntervalText flight = studio->model().intervals(layer)[0];
    studio->state().layer = layer;
    studio->state().interval = 0;
    studio->state().effect = "flight";
    studio->state().playhead = flight.start + (flight.end - flight.start) / 4;
    studio->state().seeked = true;
    frames(2);
    ASSERT_EQ(studio->state().curve, "ease");
    float t = 0, value = 0;
    ASSERT_TRUE(studio->curveAtPlayhead(t, value));
    EXPECT_FLOAT_EQ(t, 0.25f);
    // Eased with a cosine from 0 to 1.
    EXPECT_NEAR(value, (1 - std::cos(0.25 * M_PI)) / 2, 1e-5);
    studio->state().playhead = flight.end + 1;
    frames(1);
    EXPECT_FALSE(studio->curveAtPlayhead(t, value)) << "past the interval: no mark";
}

TEST_F(StudioTest, ALayerMovesDownARowFromTheMenuKeepingTheDrawingOrderOfTheRows) {
    const int layer = layerOf("spinningTorus");
    ASSERT_GE(layer, 0);
    const std::vector<XIntervalText> moved = studio->model().intervals(layer);
    const std::vector<XIntervalText> below = studio->model().intervals(layer + 1);
    studio->state().layer = layer;
    studio->state().interval = 0;
    // A right click on the row's name, then the menu's entry.
    click(studio->timelineX(0) - 40, studio->timelineRowY(layer) + 8, 1);
    frames(1);
    float x = 0, y = 0;
    ASSERT_TRUE(studio->timelineMenuAt(TimelinePanel::kLayerDown, x, y));
    click(x, y);
    ASSERT_EQ(studio->model().intervals(layer + 1).size(), moved.size());
    EXPECT_EQ(studio->model().intervals(layer + 1)[0].effect, "spinningTorus");
    EXPECT_EQ(studio->model().intervals(layer)[0].effect, below[0].effect);
    EXPECT_EQ(studio->state().layer, layer + 1) << "the selection goes along";
    // Each row keeps its Order: the rows' drawing order stays as it was.
    const std::string text = studio->model().text();
    EXPECT_NE(text.find("<Order>" + std::to_string(layer + 1) +
                        "</Order>\n\t\t<Intervals>\n\t\t\t<Interval><Start>0"
                        "</Start><End>16</End><Effect>spinningTorus"),
              std::string::npos);

    keys({quenda::kKeyLeftCtrl}, quenda::kKeyZ);
    EXPECT_EQ(studio->model().intervals(layer)[0].effect, "spinningTorus");
    EXPECT_FALSE(studio->model().modified());
}

TEST_F(StudioTest, ARowDraggedByItsNameMovesItsLayerAndTheRowsBetweenAsOneStep) {
    const std::string original = studio->model().text();
    const int from = layerOf("flight");
    ASSERT_GT(from, 2);
    std::vector<std::string> firsts;  // the first effect of each row, in order
    for (int l = 0; l < studio->model().layerCount(); ++l) {
        const std::vector<XIntervalText> intervals = studio->model().intervals(l);
        firsts.push_back(intervals.empty() ? std::string() : intervals[0].effect);
    }
    const float x = studio->timelineX(0) - TimelinePanel::kLabelWidth + 20;
    drag(x, studio->timelineRowY(from) + 8, x, studio->timelineRowY(1) + 8);
    frames(1);
    EXPECT_EQ(layerOf("flight"), 1);
    for (int l = 2; l <= from; ++l) {
        const std::vector<XIntervalText> intervals = studio->model().intervals(l);
        ASSERT_FALSE(intervals.empty());
        EXPECT_EQ(intervals[0].effect, firsts[static_cast<size_t>(l - 1)]) << "row " << l;
    }
    EXPECT_TRUE(studio->show().editedInPlace()) << studio->show().whyLoadedWhole();
    ASSERT_TRUE(studio->undo());
    EXPECT_EQ(studio->model().text(), original) << "one step of undo";
}

TEST_F(StudioTest, TheScrollbarShowsTheViewOfTheShowAndMovesIt) {
    float thumb = 0, y = 0, left = 0, width = 0;
    studio->timelineScrollbar(thumb, y, left, width);
    EXPECT_NEAR(thumb, left + width / 2, 1.0f) << "the whole show in view: the thumb fills the track";
    // Zoomed in four times at the start.
    studio->state().zoomed = true;
    studio->state().pixelsPerSecond *= 4;
    frames(2);
    studio->timelineScrollbar(thumb, y, left, width);
    EXPECT_NEAR(thumb, left + width / 8, 1.0f);
    drag(thumb, y, thumb + width / 4, y);
    // The view's left edge went a quarter of the way the thumb can go... of
    // its three quarters of a track: a third of what can be scrolled.
    const float view = width / studio->state().pixelsPerSecond;
    EXPECT_NEAR(studio->state().scroll, (studio->state().length - view) / 3, 0.05f);
    // A press beside the thumb moves a view's width.
    const float before = studio->state().scroll;
    studio->timelineScrollbar(thumb, y, left, width);
    click(left + width - 2, y);
    frames(1);
    EXPECT_NEAR(studio->state().scroll, std::min(before + view, studio->state().length - view), 0.01f);
}

TEST_F(StudioTest, ACurvesKindIsChosenFromTheListAndUndoneAsOneStep) {
    studio->state().curve = "ease";
    studio->state().playhead = 10;  // a quarter into the flight, whose view the curve eases
    studio->state().seeked = true;
    frames(2);
    const std::vector<uint8_t> before = picture();
    float x = 0, y = 0;
    ASSERT_TRUE(studio->curveKindChoice(-1, x, y));
    click(x, y);
    frames(1);
    ASSERT_TRUE(studio->curveKindChoice(2, x, y)) << "the list is open";
    click(x, y);
    EXPECT_EQ(studio->model().curveKind("ease"), "XStep");
    frames(1);
    EXPECT_GT(difference(before, picture()), 1.0);

    keys({quenda::kKeyLeftCtrl}, quenda::kKeyZ);
    frames(1);
    EXPECT_EQ(studio->model().curveKind("ease"), "XCosinus");
    EXPECT_LT(difference(before, picture()), 0.5);
    EXPECT_FALSE(studio->model().modified());
}

TEST_F(StudioTest, AProblemLeadsToTheElementItIsAbout) {
    // A misspelt field in an effect's modifier: check's warning names its line.
    const std::string path = studio->scriptPath();
    std::string text = readFile(path);
    text = replaced(text, "<ValueStart>75</ValueStart>", "<ValueStrat>75</ValueStrat>");
    std::string error;
    ASSERT_TRUE(studio->model().open(text, error)) << error;
    ASSERT_TRUE(studio->show().loadText(text));
    const XProblem* problem = studio->show().problems().first();
    ASSERT_NE(problem, nullptr);
    EXPECT_NE(problem->text.find("ValueStrat"), std::string::npos) << problem->describe();
    studio->select(problem->line);
    EXPECT_EQ(studio->state().effect, "flight");

    frames(1);
    EXPECT_EQ(studio->inspectorProblems(), 1) << "check's words at the misspelt field";
    // Mended, and a curve that does not exist named instead.
    text = replaced(text, "<ValueStrat>75</ValueStrat>", "<ValueStart>75</ValueStart>");
    const size_t curve = text.find("<Curve>ease</Curve>", text.find("<Resource>flightCamera</Resource>"));
    ASSERT_NE(curve, std::string::npos);
    text.replace(curve, 19, "<Curve>easy</Curve>");
    ASSERT_TRUE(studio->model().open(text, error)) << error;
    ASSERT_TRUE(studio->show().loadText(text));
    frames(1);
    EXPECT_EQ(studio->inspectorProblems(), 1);

    const int layer = layerOf("titleOut");
    const size_t at = text.find("<Effect>titleOut</Effect></Interval>");
    ASSERT_NE(at, std::string::npos);
    studio->select(1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')));
    EXPECT_EQ(studio->state().layer, layer);
    EXPECT_EQ(studio->state().interval, 1);
}

TEST_F(StudioTest, AnEditIsMadeInPlaceAndTheProblemsAreCheckedAgainAsTheScriptStands) {
    StudioOptions options{dir.path(), 1280, 720, true};
    options.checker = VESTARA_BIN_DIR "/vestara";
    studio.reset();
    studio = std::make_unique<Studio>(options);
    std::string error;
    ASSERT_TRUE(studio->open(error)) << error;
    // Frames until check has looked at the script as it stands.
    auto checked = [&] {
        for (int i = 0; i < 400 && !studio->problemsCurrent(); ++i) {
            quenda::seams::advanceClock(20);
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return studio->problemsCurrent();
    };
    ASSERT_TRUE(checked());
    EXPECT_TRUE(studio->problems().empty()) << studio->problems().first()->describe();

    ASSERT_TRUE(studio->model().setField("Effects", "flight", "Modifiers/LinkToHFov/Curve", "easy", error)) << error;
    studio->applyEdit();
    EXPECT_TRUE(studio->show().editedInPlace()) << studio->show().whyLoadedWhole();
    EXPECT_FALSE(studio->problemsCurrent());
    ASSERT_TRUE(checked());
    const XProblem* problem = studio->problems().first();
    ASSERT_NE(problem, nullptr);
    EXPECT_NE(problem->text.find("easy"), std::string::npos) << problem->describe();
    const std::string text = studio->model().text();
    const size_t at = text.find("<Curve>easy</Curve>");
    EXPECT_EQ(problem->line, 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    studio->state().effect = "flight";
    frames(1);
    EXPECT_EQ(studio->inspectorProblems(), 1) << "check's words at the field";

    ASSERT_TRUE(studio->undo());
    EXPECT_TRUE(studio->show().editedInPlace());
    ASSERT_TRUE(checked());
    EXPECT_TRUE(studio->problems().empty());
}

TEST_F(StudioTest, ClosingWithUnsavedChangesAsksInTheWindow) {
    const std::string original = readFile(studio->scriptPath());
    std::string error;
    ASSERT_TRUE(studio->model().setIntervalTimes(layerOf("spinningTorus"), 0, 1, 17, error)) << error;
    ASSERT_TRUE(quenda::seams::pushClose());
    EXPECT_TRUE(studio->frame());
    EXPECT_TRUE(studio->askingToClose());
    answer("Cancel");
    EXPECT_FALSE(studio->askingToClose());
    EXPECT_TRUE(studio->frame()) << "the studio goes on";

    ASSERT_TRUE(quenda::seams::pushClose());
    frames(1);
    answer("Close without saving");
    EXPECT_FALSE(studio->frame());
    EXPECT_EQ(readFile(studio->scriptPath()), original);
}

TEST_F(StudioTest, ClosingSavesWhenAskedToAndClosesAtOnceWithNothingUnsaved) {
    std::string error;
    ASSERT_TRUE(studio->model().setIntervalTimes(layerOf("spinningTorus"), 0, 1, 17, error)) << error;
    ASSERT_TRUE(quenda::seams::pushClose());
    frames(1);
    answer("Save and close");
    EXPECT_FALSE(studio->frame());
    EXPECT_NE(readFile(studio->scriptPath()).find("<Start>1</Start><End>17</End><Effect>spinningTorus"),
              std::string::npos);

    studio.reset();
    studio = std::make_unique<Studio>(StudioOptions{dir.path(), 1280, 720, true});
    ASSERT_TRUE(studio->open(error)) << error;
    frames(1);
    ASSERT_TRUE(quenda::seams::pushClose());
    EXPECT_FALSE(studio->frame());
    EXPECT_FALSE(studio->askingToClose());
}

TEST_F(StudioTest, AChangeOnDiskLoadsWithNothingUnsavedAndOtherwiseAsksWhichToKeep) {
    quenda::seams::useFakeClock(GetTickCount() + 1000, 1);
    const std::string original = readFile(studio->scriptPath());
    const std::string outside = replaced(original, "<Start>16</Start><End>40</End><Effect>pulledTorus",
                                         "<Start>18</Start><End>40</End><Effect>pulledTorus");
    const int layer = layerOf("pulledTorus");
    writeOutside(outside);
    EXPECT_FALSE(studio->askingWhichToKeep());
    EXPECT_EQ(studio->model().text(), outside);
    EXPECT_FALSE(studio->model().modified());
    EXPECT_EQ(studio->model().intervals(layer)[1].start, 18.0f);

    // With unsaved changes of its own: asked, and either kept.
    for (const char* keep : {"Keep the studio's", "Load the file"}) {
        std::string error;
        ASSERT_TRUE(studio->model().setIntervalTimes(layer, 0, 2, 16, error)) << error;
        const std::string edited = studio->model().text();
        const std::string written =
            replaced(outside, "<End>40</End><Effect>pulledTorus",
                     std::string("<End>") + (keep[0] == 'K' ? "39" : "38") + "</End><Effect>pulledTorus");
        writeOutside(written);
        ASSERT_TRUE(studio->askingWhichToKeep()) << keep;
        answer(keep);
        EXPECT_FALSE(studio->askingWhichToKeep());
        EXPECT_EQ(studio->model().text(), keep[0] == 'K' ? edited : written) << keep;
        EXPECT_EQ(studio->model().modified(), keep[0] == 'K') << keep;
    }
}

// The picture of the documentation: the torus's interval selected, the
// camera's curve shown, the playhead at 10 s. tools/docs-images draws it
// again (VESTARA_WRITE_PICTURES set) when the layout changes on purpose.
TEST_F(StudioTest, TheBackgroundColourIsPickedUndoneInTurnWithTheScriptAndSavedInTheOptions) {
    const std::string options = readFile(dir.file("options.xml"));
    const std::string script = readFile(dir.file("script/demo.zrk"));
    studio->state().playhead = 10;  // the sky is the background there
    studio->state().seeked = true;
    frames(2);
    const std::vector<uint8_t> before = picture();
    // A step in the script first: undo takes back the latest step, whichever
    // document it changed.
    std::string error;
    ASSERT_TRUE(studio->model().setIntervalTimes(layerOf("spinningTorus"), 0, 1, 9, error)) << error;

    float x = 0, y = 0;
    ASSERT_TRUE(studio->tabAt("Show", x, y));
    click(x, y);
    frames(1);
    ASSERT_TRUE(studio->colourField(x, y));
    drag(x, y, x + 60, y);  // the green number, a step of one a pixel
    const std::string picked = studio->options().valueAt("Screen/ClearColor");
    EXPECT_NE(picked, "1f1f1f");
    EXPECT_EQ(picked.substr(0, 2), "1f");
    EXPECT_EQ(studio->show().player().getXOptions()->clearColor, XUtil::hexStringToDword(picked, 6));
    frames(1);
    EXPECT_GT(difference(before, picture()), 1.0);

    // The mouse alone does what the keys do.
    ASSERT_TRUE(studio->commandAt("Undo", x, y));
    click(x, y);
    EXPECT_EQ(studio->options().valueAt("Screen/ClearColor"), "1f1f1f");
    EXPECT_EQ(studio->show().player().getXOptions()->clearColor, 0x1F1F1Fu);
    frames(1);
    EXPECT_LT(difference(before, picture()), 0.5);
    EXPECT_TRUE(studio->model().modified());
    keys({quenda::kKeyLeftCtrl}, quenda::kKeyZ);
    EXPECT_FALSE(studio->modified());

    keys({quenda::kKeyLeftCtrl, quenda::kKeyLeftShift}, quenda::kKeyZ);
    keys({quenda::kKeyLeftCtrl, quenda::kKeyLeftShift}, quenda::kKeyZ);
    EXPECT_EQ(studio->options().valueAt("Screen/ClearColor"), picked);
    ASSERT_TRUE(studio->commandAt("Save", x, y));
    click(x, y);
    EXPECT_FALSE(studio->modified());
    std::string expected = options;
    expected.replace(expected.find("1f1f1f"), 6, picked);
    EXPECT_EQ(readFile(dir.file("options.xml")), expected);
    EXPECT_EQ(readFile(dir.file("options.xml~")), options);
    EXPECT_NE(readFile(dir.file("script/demo.zrk")), script);
}

TEST_F(StudioTest, TheLayoutIsTheOneInThePicture) {
    const int layer = layerOf("spinningTorus");
    ASSERT_GE(layer, 0);
    studio->state().layer = layer;
    studio->state().interval = 0;
    studio->state().effect = "spinningTorus";
    studio->state().curve = "ease";
    studio->state().playhead = 10;
    studio->state().seeked = true;
    frames(3);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    studio->screenshot(rgba, w, h);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(w) * h * 4);
    const char* write = std::getenv("VESTARA_WRITE_PICTURES");
    const std::string committed = std::string(VESTARA_SOURCE_DIR) + "/docs/img/studio.png";
    const std::string drawn = write && *write ? committed : dir.file("studio.png");
    writePng(drawn, w, h, [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    });
    expectSamePicture(committed, drawn, "the studio's layout");
}

}  // namespace
