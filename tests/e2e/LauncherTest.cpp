// Galvet run as a user runs it: on a real X display (Xvfb), clicked and typed
// at with xdotool and read back from screenshots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "Desktop.h"
#include "Files.h"
#include "MapWatcher.h"
#include "Process.h"
#include "Registries.h"
#include "ScreenReading.h"
#include "Style.h"

namespace {

using desktop::WindowId;

// The launcher's own windows need X; SDL must not be told to draw offscreen.
const std::map<std::string, std::string> kDesktop = {{"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}};
// How long a launcher may take to end once it has been told to, or while a short show plays
// through.
const int kRunSeconds = 90;
// How long to wait for something to appear on screen: a window, the open list or a changed check
// box.
const double kWindowSeconds = 30;

// This and the rectangles below are x, y, width and height in pixels from the dialog's top left
// corner, the same origin as its screenshots. The tests both look for the controls there and click
// there, so a change of layout has to be made here too.
const Rect kPictureBox{8, 16, 136, 112};
const Rect kComboBox{152, 24, 152, 21};
const Rect kLabel{152, 8, 100, 16};
const Rect kAntialias{152, 56, 152, 24};
const Rect kBilinear{152, 80, 152, 24};
const Rect kFullScreen{152, 104, 152, 24};
// Buttons have Windows' default size.
const Rect kExitButton{8, 136, 75, 23};
const Rect kStartButton{232, 136, 75, 23};

// JPEG does not keep colours exactly, so the layout test looks for this one with a tolerance of
// 24.
const Rgb kCaptureColour{200, 60, 40};

// Moves each edge outwards by `by`: the label {152, 8, 100, 16} grown by 2 is {150, 6, 104, 20}.
Rect grown(const Rect& r, int by) { return Rect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

void expectNear(const Rect& found, const Rect& expected, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(found.x, expected.x, 2);
    EXPECT_NEAR(found.y, expected.y, 2);
    EXPECT_NEAR(found.width, expected.width, 2);
    EXPECT_NEAR(found.height, expected.height, 2);
}

// The check box's square, centred on the control's left edge.
Rect glyphOf(const Rect& checkBox) {
    // The square is 13 pixels a side. In a control 24 high it starts (24 - 13) / 2 = 5 pixels
    // down, so Antialias, at y 56, has its square at y 61.
    return Rect{checkBox.x, checkBox.y + (checkBox.height - 13) / 2, 13, 13};
}

// One dark pixel inside the square counts as a tick, so this relies on the square's own frame not
// being dark enough to count.
bool checked(const RgbImage& shot, const Rect& checkBox) { return darkPixelsIn(shot, glyphOf(checkBox)) > 0; }

// Releases a key held down for the engine, whatever the test's outcome.
class HeldKey {
public:
    explicit HeldKey(std::string key) : key_(std::move(key)) { desktop::keyDown(key_); }
    ~HeldKey() { desktop::keyUp(key_); }

private:
    std::string key_;
};

// Each test first writes its show, then starts the launcher and gets the dialog's window id, and
// works on that window from there. Tests that play a show get the engine's window from
// waitForEngineWindow and end it with escapeFrom. Both window searches go by title, which is why
// the title must be unique.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test's body from running, so no test has to ask for the
        // display again.
        if (!desktop::reachable()) GTEST_SKIP() << "needs an X display: run the tests under xvfb-run";
        static int counter = 0;
        // The process id keeps runs side by side apart, and the counter the tests within one run,
        // so a search by title cannot find another test's window.
        title_ = "Galvet-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        // Out of the way of the dialog, which opens in the screen's centre.
        desktop::moveMouse(0, 0);
    }

    // A show whose one interval lasts a minute and draws nothing, so that
    // its window stays open until Escape.
    void makeShow(const std::string& screen) {
        // `screen` is put into the XML as it stands, so it must consist of whole elements.
        show_.write("options.xml", "<Options><Screen>" + screen + "<Title>" + title_ + "</Title></Screen></Options>");
        show_.write("script/demo.zrk",
                    "<ZRK><Layers><Layer><Order>0</Order><Intervals><Interval><Start>0</Start><End>60</End>"
                    "<Effect></Effect></Interval></Intervals></Layer></Layers></ZRK>");
    }

    // An ASSERT that fails here leaves only this helper: the failure is recorded, but the calling
    // test goes on.
    void writeCapture() {
        std::ostringstream colour;
        // The casts make the stream write digits, giving rgb(200,60,40).
        colour << "rgb(" << int(kCaptureColour.r) << "," << int(kCaptureColour.g) << "," << int(kCaptureColour.b) << ")";
        // At 40 by 30 the picture has other proportions than the 136 by 112 box, so it fills the
        // box only if width and height are stretched separately.
        const ProcessResult r = runProgram("/usr/bin/convert", {"-size", "40x30", "xc:" + colour.str(), "-quality", "95",
                                                                show_.file("capture.jpg")},
                                           show_.path(), {}, 30);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
    }

    // Starts the launcher in the show's folder and waits for its dialog.
    WindowId startLauncher() { return startLauncherIn(show_.path(), title_); }

    WindowId startLauncherIn(const std::string& folder, const std::string& title) {
        launcher_ = std::make_unique<RunningProgram>(programPath("Galvet"), std::vector<std::string>{}, folder,
                                                     kDesktop);
        WindowId dialog = 0;
        // The wait also ends when the launcher has exited, so a failed start is reported at once
        // and not after 30 seconds. The id is then still 0, which callers must check before they
        // use it.
        desktop::waitUntil(
            [&] {
                for (WindowId id : desktop::findWindows(title)) {
                    // The title alone does not tell the dialog from the show's window, so the
                    // class decides. The quotes in the pattern make it match the whole class name.
                    if (desktop::property(id, "WM_CLASS").find("\"Galvet\"") != std::string::npos) dialog = id;
                }
                return dialog != 0 || !launcher_->running();
            },
            kWindowSeconds);
        return dialog;
    }

    // The engine's window: the show's title, but not the dialog.
    WindowId waitForEngineWindow(WindowId dialog) {
        WindowId engine = 0;
        desktop::waitUntil(
            [&] {
                for (WindowId id : desktop::findWindows(title_)) {
                    // As in startLauncherIn, the result is 0 if no such window came in time or the
                    // launcher ended first.
                    if (id != dialog) engine = id;
                }
                return engine != 0 || !launcher_->running();
            },
            kWindowSeconds);
        return engine;
    }

    // Escape held in the engine's window until the launcher has gone.
    ProcessResult escapeFrom(WindowId engine) {
        desktop::focus(engine);
        // The key goes down before the wait starts and comes up only after wait has returned,
        // because locals are destroyed after the return value has been made.
        HeldKey escape("Escape");
        return launcher_->wait(kRunSeconds);
    }

    // Where a text sits in its control: `left` pixels in from its left edge,
    // or centred (-1); at the top, or centred on the control's middle.
    struct Placement {
        int left;
        bool top;
    };

    // Draws the text itself, in the dialog's font size and on the given background, and looks for
    // that picture in the screenshot. `paper` must therefore be the colour really behind the text,
    // which is why the tests sample it from the shot. The search area is the control grown by 2
    // pixels, the same tolerance as in the position checks.
    void expectText(const RgbImage& shot, const std::string& text, const Rect& control, Rgb paper, Placement at) {
        SCOPED_TRACE("text \"" + text + "\"");
        const RgbImage needle = renderText(text, Galvet::kFontSize, paper);
        ASSERT_GT(needle.width, 0);
        int x = -1, y = -1;
        ASSERT_TRUE(findText(shot, needle, grown(control, 2), paper, x, y)) << "not shown in its control";
        if (at.left >= 0) {
            EXPECT_NEAR(x, control.x + at.left, 2);
        } else {
            // For Exit the middle must be near 8 + 75 / 2 = 45.
            EXPECT_NEAR(x + needle.width / 2, control.x + control.width / 2, 2);
        }
        // Every text starts with a capital or a digit: its middle is half a capital down.
        const int halfCapital = renderText("X", Galvet::kFontSize, paper).height / 2;
        if (at.top) {
            EXPECT_NEAR(y, control.y + 2, 2);
        } else {
            // For the resolution list the middle of a capital must be near 24 + 21 / 2 = 34.
            EXPECT_NEAR(y + halfCapital, control.y + control.height / 2, 2);
        }
        // The search could find a text that starts in its control and is too long for it, so the
        // right end is checked as well.
        EXPECT_LE(x + needle.width, control.x + control.width + 2) << "runs out of its control";
    }

    TempDir show_;
    std::string title_;
    // Declared after the folder and so destroyed before it: the program object goes first, then
    // the files it was started on.
    std::unique_ptr<RunningProgram> launcher_;
};

TEST_F(LauncherTest, TheDialogIsLaidOutAsDesigned) {
    makeShow("<Width>800</Width><Height>600</Height>");
    writeCapture();
    const WindowId dialog = startLauncher();
    ASSERT_NE(dialog, 0u) << launcher_->errorsSoFar();

    const WindowGeometry g = desktop::geometry(dialog);
    EXPECT_EQ(g.width, 312);
    EXPECT_EQ(g.height, 165);
    EXPECT_NE(desktop::property(dialog, "_NET_WM_NAME").find("\"" + title_ + "\""), std::string::npos)
        << "the caption comes from the options";
    // A fixed dialog: one size, and a window manager offers only move and close.
    const std::string sizes = desktop::property(dialog, "WM_NORMAL_HINTS");
    // Equal minimum and maximum sizes are how an X client tells the window manager that a window
    // cannot be resized.
    EXPECT_NE(sizes.find("minimum size: 312 by 165"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("maximum size: 312 by 165"), std::string::npos) << sizes;
    EXPECT_NE(desktop::property(dialog, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos);
    // 0x3 says that both the functions and the decorations fields are set; 0x24 is move (0x04)
    // plus close (0x20), without resize, minimize or maximize.
    EXPECT_NE(desktop::property(dialog, "_MOTIF_WM_HINTS").find("= 0x3, 0x24,"), std::string::npos)
        << desktop::property(dialog, "_MOTIF_WM_HINTS");

    const RgbImage shot = desktop::settledScreenshot(dialog);
    ASSERT_EQ(shot.width, 312);
    expectNear(boundsOfColour(shot, kCaptureColour, 24), kPictureBox, "the preview, stretched to the picture box");
    expectNear(findFrame(shot, kComboBox, 2), kComboBox, "resolution list");
    expectNear(findFrame(shot, kExitButton, 2), kExitButton, "Exit");
    expectNear(findFrame(shot, kStartButton, 2), kStartButton, "Start");
    for (const Rect& box : {kAntialias, kBilinear, kFullScreen}) {
        expectNear(findFrame(shot, glyphOf(box), 2), glyphOf(box), "check box at y " + std::to_string(box.y));
    }

    // The point (2, 2) lies above and to the left of all the controls, so it gives the dialog's
    // background whatever the theme's colour is.
    const Rgb paper = pixel(shot, 2, 2);
    // This is (282, 27), inside the list's frame and well to the right of its text, so it gives
    // the field's own background.
    const Rgb white = pixel(shot, kComboBox.x + kComboBox.width - 22, kComboBox.y + 3);
    // A check box's text starts 17 pixels in: the 13 of the square and a gap of 4. The button's -1
    // asks for centred text.
    const Placement label{3, true}, field{6, false}, checkBox{17, false}, button{-1, false};
    expectText(shot, "Screen Resolution:", kLabel, paper, label);
    expectText(shot, "800x600", kComboBox, white, field);
    expectText(shot, "Antialias", kAntialias, paper, checkBox);
    expectText(shot, "Textures Bilinear Filtering", kBilinear, paper, checkBox);
    expectText(shot, "FullScreen", kFullScreen, paper, checkBox);
    expectText(shot, "Exit", kExitButton, paper, button);
    expectText(shot, "Start", kStartButton, paper, button);

    desktop::click(dialog, kExitButton.x + kExitButton.width / 2, kExitButton.y + kExitButton.height / 2);
    const ProcessResult r = launcher_->wait(kRunSeconds);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
}

TEST_F(LauncherTest, TheSwitchesFollowTheOptionsButTheListStartsAt800x600) {
    // The options ask for 1024x768 on purpose, to show that the list does not follow them. One
    // switch on and two off shows that each box gets its own value.
    makeShow("<Width>1024</Width><Height>768</Height><FullScreen>FALSE</FullScreen>"
             "<Antialiasing>TRUE</Antialiasing><BilinealFiltering>FALSE</BilinealFiltering>");
    writeCapture();
    const WindowId dialog = startLauncher();
    ASSERT_NE(dialog, 0u) << launcher_->errorsSoFar();
    const RgbImage shot = desktop::settledScreenshot(dialog);

    expectText(shot, "800x600", kComboBox, pixel(shot, kComboBox.x + kComboBox.width - 22, kComboBox.y + 3),
               Placement{6, false});
    EXPECT_TRUE(checked(shot, kAntialias));
    EXPECT_FALSE(checked(shot, kBilinear));
    EXPECT_FALSE(checked(shot, kFullScreen));

    desktop::click(dialog, kExitButton.x + 10, kExitButton.y + 10);
    EXPECT_EQ(launcher_->wait(kRunSeconds).exitStatus, 0);
}

TEST_F(LauncherTest, TheKeyboardFollowsTheTabOrderAndExitOpensNoWindow) {
    // Bilinear filtering starts on and the other two off. After the keys all three must be on, so
    // a space that landed on the wrong box would show.
    makeShow("<Width>800</Width><Height>600</Height><Antialiasing>FALSE</Antialiasing>"
             "<BilinealFiltering>TRUE</BilinealFiltering><FullScreen>FALSE</FullScreen>");
    writeCapture();
    // Must exist before the launcher starts, or the dialog's own appearance would be missed and
    // the count below would be wrong.
    MapWatcher watcher;
    const WindowId dialog = startLauncher();
    ASSERT_NE(dialog, 0u) << launcher_->errorsSoFar();

    // The list has the focus first; each Tab moves on and space presses:
    // antialias on, bilinear filtering passed over, full screen on.
    desktop::focus(dialog);
    desktop::key("Tab space Tab Tab space");
    RgbImage shot;
    EXPECT_TRUE(desktop::waitUntil(
        [&] {
            // The shot is kept outside the lambda so that the failure message reports the state
            // last seen.
            shot = desktop::screenshot(dialog);
            return checked(shot, kAntialias) && checked(shot, kBilinear) && checked(shot, kFullScreen);
        },
        kWindowSeconds))
        << "antialias " << checked(shot, kAntialias) << ", bilinear " << checked(shot, kBilinear)
        << ", full screen " << checked(shot, kFullScreen);
    // Sent only after the switches have been seen to change, since Exit closes the window they are
    // read from. The Tab leads from full screen to Exit.
    desktop::key("Tab space");

    const ProcessResult r = launcher_->wait(kRunSeconds);
    EXPECT_FALSE(r.timedOut) << "Exit did not close the dialog";
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    const std::vector<MapWatcher::Shown> shown = watcher.shownWindows();
    ASSERT_EQ(shown.size(), 1u) << "only the dialog is ever shown";
    EXPECT_EQ(shown[0].id, dialog);
}

TEST_F(LauncherTest, StartPlaysAtTheResolutionChosenInTheListUntilEscape) {
    makeShow("<Width>800</Width><Height>600</Height><FullScreen>FALSE</FullScreen>");
    writeCapture();
    const WindowId dialog = startLauncher();
    ASSERT_NE(dialog, 0u) << launcher_->errorsSoFar();
    const WindowGeometry where = desktop::geometry(dialog);

    // The list opens below the pointer; moved away, it shows every entry plainly.
    desktop::click(dialog, kComboBox.x + kComboBox.width / 2, kComboBox.y + kComboBox.height / 2);
    // moveMouse takes screen coordinates while click counts from the window's corner, so the
    // dialog's position is added here.
    desktop::moveMouse(where.x + kComboBox.x - 60, where.y + kComboBox.y);
    const Rgb white{255, 255, 255};
    // Reaches from 200 pixels above the dialog's top to 400 below it, so the entries are found
    // whether the list opens upwards or downwards.
    const Rect strip{where.x + kComboBox.x - 4, where.y - 200, kComboBox.width, 600};
    const char* const entries[] = {"640x480", "800x600", "1024x768", "1280x1024", "1280x800", "1280x768"};
    std::vector<int> ys;
    int pickX = -1, pickY = -1;
    desktop::waitUntil(
        [&] {
            const RgbImage screen = desktop::screenshotOfScreen();
            // An earlier try may have stopped halfway, with the list not yet fully drawn; its
            // positions must not be counted again.
            ys.clear();
            for (const char* entry : entries) {
                const RgbImage needle = renderText(entry, Galvet::kFontSize, white);
                int x = -1, y = -1;
                if (!findText(screen, needle, strip, white, x, y)) return false;
                ys.push_back(y);
                if (std::string(entry) == "1024x768") {
                    pickX = x + needle.width / 2;
                    pickY = y + needle.height / 2;
                }
            }
            return true;
        },
        kWindowSeconds);
    ASSERT_EQ(ys.size(), 6u) << "the open list does not show all six resolutions";
    // is_sorted accepts equal neighbours and adjacent_find rules them out; together they demand
    // that each entry lies strictly below the one before.
    EXPECT_TRUE(std::is_sorted(ys.begin(), ys.end()) && std::adjacent_find(ys.begin(), ys.end()) == ys.end())
        << "the resolutions are not listed in their order";
    desktop::clickAt(pickX, pickY);
    desktop::click(dialog, kStartButton.x + kStartButton.width / 2, kStartButton.y + kStartButton.height / 2);

    const WindowId engine = waitForEngineWindow(dialog);
    ASSERT_NE(engine, 0u) << launcher_->errorsSoFar();
    const WindowGeometry g = desktop::geometry(engine);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);
    // Only the engine may be left under this title, so a dialog that is still found makes the
    // comparison fail.
    EXPECT_EQ(desktop::findWindows(title_), std::vector<WindowId>{engine})
        << "the dialog stays on screen while the show plays";

    const ProcessResult r = escapeFrom(engine);
    EXPECT_FALSE(r.timedOut) << "Escape did not end the show";
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
}

TEST_F(LauncherTest, StartPlaysTheBundledShow) {
    MapWatcher watcher;
    const WindowId dialog = startLauncherIn(fixturePath("shows/sample"), "Vestara sample show");
    ASSERT_NE(dialog, 0u) << launcher_->errorsSoFar();
    const RgbImage shot = desktop::settledScreenshot(dialog);
    const Rgb paper = pixel(shot, 2, 2);
    int drawn = 0;
    for (int y = kPictureBox.y; y < kPictureBox.y + kPictureBox.height; ++y) {
        // With a tolerance of 0, a pixel counts as drawn as soon as it differs at all from the
        // background. All 136 * 112 = 15232 must, so the bundled picture may not contain the
        // background's exact colour.
        for (int x = kPictureBox.x; x < kPictureBox.x + kPictureBox.width; ++x) drawn += near(pixel(shot, x, y), paper, 0) ? 0 : 1;
    }
    EXPECT_EQ(drawn, kPictureBox.width * kPictureBox.height) << "the show's capture.jpg fills the picture box";

    // The bundled show is short: Start plays it through and the launcher ends.
    desktop::click(dialog, kStartButton.x + kStartButton.width / 2, kStartButton.y + kStartButton.height / 2);
    // No Escape is sent here: the show has to reach its own end within the time limit.
    const ProcessResult r = launcher_->wait(kRunSeconds);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    const std::vector<MapWatcher::Shown> shown = watcher.shownWindows();
    ASSERT_EQ(shown.size(), 2u) << "the dialog, then the show's window";
    EXPECT_EQ(shown[0].id, dialog);
    EXPECT_EQ(shown[1].width, 800);
    EXPECT_EQ(shown[1].height, 600);
}

// A preview that cannot be shown leaves the picture box empty and says why
// on stderr; the rest of the dialog works.
struct BrokenPreview {
    // Also becomes the last part of the test's name, where googletest allows only letters, digits
    // and underscores.
    const char* name;
    const char* content;  // null: no file at all
    // The end of the line expected on stderr, compared word for word.
    const char* reason;
};

// googletest finds this by its name and argument type, and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const BrokenPreview& preview, std::ostream* os) { *os << preview.name; }

class LauncherWithoutPreview : public LauncherTest, public ::testing::WithParamInterface<BrokenPreview> {};

TEST_P(LauncherWithoutPreview, ShowsAnEmptyPictureAndStillPlays) {
    // The list is left alone: the show plays at 800 by 600 whatever the options say.
    makeShow("<Width>1024</Width><Height>768</Height><FullScreen>FALSE</FullScreen>");
    // The temporary folder is new for each test, so skipping the write is enough to have no
    // preview there.
    if (GetParam().content) show_.write("capture.jpg", GetParam().content);
    const WindowId dialog = startLauncher();
    ASSERT_NE(dialog, 0u) << launcher_->errorsSoFar();

    const RgbImage shot = desktop::settledScreenshot(dialog);
    const Rgb paper = pixel(shot, 2, 2);
    int drawn = 0;
    for (int y = kPictureBox.y; y < kPictureBox.y + kPictureBox.height; ++y) {
        for (int x = kPictureBox.x; x < kPictureBox.x + kPictureBox.width; ++x) drawn += near(pixel(shot, x, y), paper, 0) ? 0 : 1;
    }
    // The reverse of the check on the bundled show: not one pixel in the box may differ from the
    // background.
    EXPECT_EQ(drawn, 0) << "the picture box is not empty";
    EXPECT_NE(desktop::property(dialog, "_NET_WM_NAME").find("\"" + title_ + "\""), std::string::npos)
        << "the caption is set before the preview is loaded";
    const std::string expected = "Galvet: no preview: " + show_.file("capture.jpg") + " " + GetParam().reason + "\n";
    EXPECT_NE(launcher_->errorsSoFar().find(expected), std::string::npos) << launcher_->errorsSoFar();

    desktop::click(dialog, kStartButton.x + kStartButton.width / 2, kStartButton.y + kStartButton.height / 2);
    const WindowId engine = waitForEngineWindow(dialog);
    ASSERT_NE(engine, 0u) << launcher_->errorsSoFar();
    const WindowGeometry g = desktop::geometry(engine);
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.height, 600);
    const ProcessResult r = escapeFrom(engine);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    size_t lines = 0;
    // Counts the launcher's own messages over the whole run, so the preview's line must be the
    // only one. The colon matters: the show's title starts with "Galvet-" and would be counted
    // without it.
    for (size_t at = r.err.find("Galvet:"); at != std::string::npos; at = r.err.find("Galvet:", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << r.err;
}

// One case has no file and the other a file of the wrong kind, so both reasons are covered; the
// lambda names the tests after the cases.
INSTANTIATE_TEST_SUITE_P(Previews, LauncherWithoutPreview,
                         ::testing::Values(BrokenPreview{"Missing", nullptr, "cannot be read"},
                                           BrokenPreview{"NotAJpeg", "GIF89a, or so it says", "is not a JPEG image"}),
                         [](const ::testing::TestParamInfo<BrokenPreview>& info) { return std::string(info.param.name); });

}  // namespace
