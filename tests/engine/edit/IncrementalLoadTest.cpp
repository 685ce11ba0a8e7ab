// An edit of the bundled show brought into the loaded show item by item:
// what the player then holds, written out whole, is what loading the edited
// script from scratch gives, and so is what undoing it gives the original.
#include <gtest/gtest.h>

#include <functional>

#include "Files.h"
#include "Registries.h"
#include "core/Vestara.h"
#include "edit/XEditModel.h"
#include "edit/XScriptText.h"
#include "resources/XResourceManagerClass.h"
#include "resources/XShaderPlaneResource.h"
#include "script/VestaraTree.h"
#include "show/Show.h"
#include "values/XCurveManagerClass.h"

namespace {

// Each test edits the script of a loaded show, hands the result to `loadEdit`, and compares what
// the show then writes out with what loading the same text whole writes. `SetUp` opens the show
// and gives its script to the edit model; the first and last tests edit through that model, the
// second alters the text directly. One show is carried through all the cases of a test, so a case
// ends by loading the original again. The comparisons are of text, except in the last test, which
// compares curve pointers.
const char kSample[] = VESTARA_SOURCE_DIR "/shows/sample";

class IncrementalLoad : public EngineTest {
protected:
    // The order matters: the model is opened on the script the show has loaded, so the show must
    // be open and loaded first. A failed ASSERT leaves at once, before a later step can use what
    // the earlier one did not set up.
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        ASSERT_TRUE(show.open(kSample, {}, Show::Output::None, error)) << error;
        ASSERT_TRUE(show.load());
        ASSERT_TRUE(model.open(show.loadedScript(), error)) << error;
    }
    void TearDown() override {
        // gtest runs `TearDown` before it destroys the fixture, so the tree is emptied while the
        // show and the base class's set-up are still there.
        show.player().getVestaraTree()->unloadShow();
        EngineTest::TearDown();
    }

    // The loaded show as the library writes it.
    std::string written() {
        // The path is the same on every call, so what a caller keeps for later is the returned
        // text, not the file.
        const std::string path = dir.file("written.zrk");
        show.player().getVestaraTree()->saveVestaraFile(path.c_str());
        return readFile(path);
    }
    // What loading `text` as a whole gives.
    std::string loadedWhole(const std::string& text) {
        // EXPECT, since ASSERT cannot be used in a function that returns a value. The show is left
        // holding `text`, and the caller has to load the original again.
        EXPECT_TRUE(show.loadText(text));
        return written();
    }

    // Declared first and so destroyed last: the folder outlives the show and the model.
    TempDir dir;
    Show show;
    XEditModel model;
};

// Gives the first layer with an interval of the effect, or -1. Only the layer is found: the 0 that
// cases pass after it means the first interval there, whichever effect that one plays.
int layerOf(const XEditModel& model, const std::string& effect) {
    for (int l = 0; l < model.layerCount(); ++l) {
        for (const XIntervalText& interval : model.intervals(l)) {
            if (interval.effect == effect) return l;
        }
    }
    return -1;
}

TEST_F(IncrementalLoad, EveryKindOfEditReadsAloneWhatItChangedAndLoadsAsTheWholeScriptWould) {
    using Op = std::function<bool(XEditModel&, std::string&)>;
    struct Case {
        const char* what;
        Op op;
        bool inPlace;  // false: the show is loaded again as a whole
    } cases[] = {
        {"an interval moved",
         [](XEditModel& m, std::string& e) {
             return m.setIntervalTimes(layerOf(m, "spinningTorus"), 0, 0.5f, 16.5f, e);
         },
         true},
        {"an interval moved past the next one on its layer",
         [](XEditModel& m, std::string& e) {
             // The length is 16, as in the case before (16.5 - 0.5 and 36 - 20), so the two cases
             // differ in where the interval lands.
             return m.setIntervalTimes(layerOf(m, "spinningTorus"), 0, 20, 36, e);
         },
         true},
        {"an interval added",
         [](XEditModel& m, std::string& e) {
             return m.addInterval(layerOf(m, "flight"), {41, 45, "spinningTorus"}, e);
         },
         true},
        {"an interval deleted",
         [](XEditModel& m, std::string& e) { return m.deleteInterval(layerOf(m, "spinningTorus"), 0, e); }, true},
        {"an interval taken to another layer",
         [](XEditModel& m, std::string& e) {
             return m.moveIntervalToLayer(layerOf(m, "spinningTorus"), 0, 0, e);
         },
         true},
        {"a layer added", [](XEditModel& m, std::string& e) { return m.addLayer(e); }, true},
        {"a layer deleted", [](XEditModel& m, std::string& e) { return m.deleteLayer(layerOf(m, "flight"), e); },
         true},
        {"layers swapped", [](XEditModel& m, std::string& e) { return m.swapLayers(0, 5, e); }, true},
        {"a modifier's field",
         [](XEditModel& m, std::string& e) {
             return m.setField("Effects", "flight", "Modifiers/LinkToHFov/ValueEnd", "30", e);
         },
         true},
        {"an effect's resource",
         [](XEditModel& m, std::string& e) {
             return m.setField("Effects", "spinningTorus", "Resource", "sphere", e);
         },
         true},
        {"a camera's field",
         [](XEditModel& m, std::string& e) { return m.setField("Resources", "flightCamera", "FarPlane", "1500", e); },
         true},
        {"a plane's size",
         [](XEditModel& m, std::string& e) { return m.setField("Resources", "title", "Width", "400", e); }, true},
        {"particles",
         [](XEditModel& m, std::string& e) { return m.setField("Resources", "sparksLeft", "NPart", "12", e); },
         true},
        {"an object's file, and the octree and effects that name it",
         [](XEditModel& m, std::string& e) {
             return m.setField("Resources", "land", "FileName", "data\\sphere.obj", e);
         },
         true},
        {"a texture's file",
         [](XEditModel& m, std::string& e) {
             return m.setField("Resources", "lightPattern", "FileName", "data\\checker.png", e);
         },
         true},
        {"a constant, and the light that reads it",
         [](XEditModel& m, std::string& e) { return m.setField("Constants", "LAMP_RADIUS", "Value", "20", e); },
         true},
        {"a key", [](XEditModel& m, std::string& e) { return m.setKey("ease", 1, {1, 0.6f}, e); }, true},
        {"a key added", [](XEditModel& m, std::string& e) { return m.addKey("ease", {0.5f, 0.9f}, e); }, true},
        {"a curve's kind, and everything that follows it",
         [](XEditModel& m, std::string& e) { return m.setCurveKind("ease", "XStep", e); }, true},
        {"a wave's field",
         [](XEditModel& m, std::string& e) { return m.setField("Curves", "blink", "Wave#1/Period", "0.5", e); },
         true},
        {"a resource renamed with what names it",
         [](XEditModel& m, std::string& e) { return m.renameResource("torus", "ring", e); }, true},
        {"a resource added",
         [](XEditModel& m, std::string& e) {
             // Two edits in one case, the second made only if the first succeeds. This is why undo
             // and redo below run in loops and not once.
             return m.addResource("Texture", "sky", e) && m.setField("Resources", "sky", "FileName", "data\\dot.png", e);
         },
         true},
        {"the music's file",
         [](XEditModel& m, std::string& e) {
             // The one case in this table expected to load whole. What is written must match all
             // the same.
             return m.setField("Resources", "Music", "FileName", "music/sample.xm", e);
         },
         false},
    };
    // Both are taken before any edit, as the baseline for every case.
    const std::string original = show.loadedScript();
    const std::string originalWritten = written();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // Opened afresh for each case, so that edits do not pile up and the undo loop ends at the
        // original text.
        ASSERT_TRUE(model.open(original, error)) << error;
        ASSERT_TRUE(c.op(model, error)) << error;
        ASSERT_TRUE(show.loadEdit(model.script())) << show.headline();
        EXPECT_EQ(show.editedInPlace(), c.inPlace) << show.whyLoadedWhole();
        const std::string edited = written();
        // Guards the comparisons below: an edit that changed nothing would pass them all.
        EXPECT_NE(edited, originalWritten);
        // Undone in place too: back to what the original loads to.
        while (model.canUndo()) ASSERT_TRUE(model.undo());
        ASSERT_TRUE(show.loadEdit(model.script()));
        // The way back is expected to go the same way as the edit did, in place or whole.
        EXPECT_EQ(show.editedInPlace(), c.inPlace) << show.whyLoadedWhole();
        EXPECT_EQ(written(), originalWritten);
        // And redone, to compare with the whole load of the edited text.
        while (model.canRedo()) ASSERT_TRUE(model.redo());
        ASSERT_TRUE(show.loadEdit(model.script()));
        EXPECT_EQ(edited, written());
        // `edited` still holds the text from the first load of the edit, so the in-place result is
        // compared with a whole load that has since replaced the show.
        EXPECT_EQ(edited, loadedWhole(model.text()));
        // The next case's edit must start from a show holding the original; ASSERT, since the
        // cases after a failure here would mean nothing.
        ASSERT_TRUE(show.loadText(original));
    }
}

TEST_F(IncrementalLoad, AChangeMadeOutsideItemsAtTheEndOrInTheMiddleStillLoadsAsTheWholeScript) {
    // What an author's own editor may save: several items at once, one put
    // in before others, a constant taken out.
    const std::string original = show.loadedScript();
    // Values changed inside existing items are expected in place; an item put in ahead of others
    // or taken out is expected to load whole.
    const struct {
        const char* what;
        const char* from;
        const char* to;
        bool inPlace;
    } cases[] = {
        {"two effects and a resource at once", "<PosEnd>512, 1024, 256 </PosEnd>", "<PosEnd>1, 2, 3</PosEnd>", true},
        {"a resource put in before others", "\t<Camera>\n\t\t<Name>flightCamera</Name>",
         "\t<Texture><Name>early</Name><FileName>data\\dot.png</FileName></Texture>\n\t<Camera>\n\t\t<Name>"
         "flightCamera</Name>",
         false},
        {"a constant taken out", "\t<Float>\n\t\t<Name>FLIGHT_FOV</Name>\n\t\t<Value>60</Value>\n\t</Float>\n", "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // `from` has to match the sample script to the character, tabs and the space before
        // `</PosEnd>` included.
        std::string text = replaced(original, c.from, c.to);
        // The case is picked by its description, so rewording it in the table alone would drop the
        // two further replacements.
        if (std::string(c.what) == "two effects and a resource at once") {
            // The far plane is part of the pattern to tell this camera from one that shares only
            // its near plane.
            text = replaced(text, "<NearPlane>1</NearPlane>\n\t\t<FarPlane>500</FarPlane>",
                            "<NearPlane>2</NearPlane>\n\t\t<FarPlane>500</FarPlane>");
            text = replaced(text, "<PosEnd>0, 2048, 512 </PosEnd>", "<PosEnd>0, 0, 512 </PosEnd>");
        }
        XScriptText script;
        std::string error;
        ASSERT_TRUE(script.assign(text, error)) << error;
        ASSERT_TRUE(show.loadEdit(script));
        EXPECT_EQ(show.editedInPlace(), c.inPlace) << show.whyLoadedWhole();
        const std::string edited = written();
        // `edited` was taken first, because `loadedWhole` replaces what the show holds.
        EXPECT_EQ(edited, loadedWhole(text));
        ASSERT_TRUE(show.loadText(original));
    }
}

// A shader plane finds what it names after the curves are read, as the
// loader links it: the wave read again in the old one's place is the one its
// uniform follows, whatever came before it in the script.
TEST_F(IncrementalLoad, AShaderPlaneFollowsTheCurveThatTookTheOldOnesPlace) {
    std::string error;
    ASSERT_TRUE(model.setField("Curves", "linear", "Wave/Amplitude", "2", error)) << error;
    ASSERT_TRUE(show.loadEdit(model.script())) << show.headline();
    // ASSERT, since after a whole load the check at the end would say nothing about a curve
    // replaced in place.
    ASSERT_TRUE(show.editedInPlace()) << show.whyLoadedWhole();
    VestaraTree& tree = *show.player().getVestaraTree();
    auto* plane = dynamic_cast<XShaderPlaneResource*>(tree.getXResourceManager()->getXResource(std::string("shimmer")));
    ASSERT_NE(plane, nullptr);
    const XCurve* linear = tree.getXCurveManager()->getCurve(std::string("linear"));
    ASSERT_NE(linear, nullptr);
    // Compares addresses, not values: a plane still pointing at the replaced curve would fail even
    // if the name were the same.
    EXPECT_EQ(plane->uniformCurve(0), linear);
}

}  // namespace
