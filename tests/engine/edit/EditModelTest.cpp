// The editing model without a window: each operation changes only what it
// means to in the author's text, undo goes back to the very bytes, a save
// replaces the file at once and keeps the one before.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "Files.h"
#include "Registries.h"
#include "core/Vestara.h"
#include "edit/XEditModel.h"
#include "script/VestaraTree.h"
#include "script/XmlSpans.h"
#include "show/Show.h"
#include "timeline/XInterval.h"
#include "timeline/XLayer.h"
#include "timeline/XLayerManager.h"

namespace {

// A script as an author writes one: comments, blank lines, spaces where the
// writer puts tabs, a layer on one line.
const char kScript[] =
    "<?xml version=\"1.0\"?>\n"
    "<!-- my show -->\n"
    "<ZRK>\n"
    "<Resources>\n"
    "  <Object><Name>torus</Name><FileName>data\\torus.obj</FileName></Object>\n"
    "  <Light>\n"
    "    <Name>lamp</Name>\n"
    "    <Texture2D>pattern</Texture2D>\n"
    "  </Light>\n"
    "  <Texture><Name>pattern</Name><FileName>data\\p.png</FileName></Texture>\n"
    "  <Material><Name>gold</Name><Object>torus</Object></Material>\n"
    "</Resources>\n"
    "<Curves>\n"
    "  <XCosinus><Name>ease</Name>\n"
    "    <Points>\n"
    "      <Point>0,0</Point>\n"
    "      <Point>1, 1</Point>  <!-- the end -->\n"
    "    </Points>\n"
    "  </XCosinus>\n"
    "  <XWave><Name>flat</Name></XWave>\n"
    "</Curves>\n"
    "<Effects>\n"
    "  <Effect><Name>spin</Name><Resource>torus</Resource>\n"
    "    <Modifiers>\n"
    "      <LinkToRotation><PosStart>0, 0, 0 </PosStart><PosEnd>0,512,0</PosEnd><Curve>ease</Curve></LinkToRotation>\n"
    "      <LinkToLight><Light>lamp</Light></LinkToLight>\n"
    "    </Modifiers>\n"
    "  </Effect>\n"
    "</Effects>\n"
    "<Layers>\n"
    "  <Layer>\n"
    "    <Order>0</Order>\n"
    "    <Intervals>\n"
    "      <Interval><Start>0</Start><End>16</End><Effect>spin</Effect></Interval>\n"
    "      <!-- the second half -->\n"
    "      <Interval><Start>16</Start><End>40</End><Effect>spin</Effect></Interval>\n"
    "    </Intervals>\n"
    "  </Layer>\n"
    "  <Layer><Order>4</Order><Intervals></Intervals></Layer>\n"
    "</Layers>\n"
    "</ZRK>\n";

// Where the model has its elements is where a reading of its text finds them.
void expectElementsAsRead(const XEditModel& model, const char* after) {
    // A second scanner reads the model's whole text from nothing, so offsets the model merely
    // shifted are held against offsets found by reading. The ASSERTs in this helper return from
    // the helper alone; the calling test goes on after a failure here.
    XmlSpans fresh;
    std::string error;
    ASSERT_TRUE(fresh.scan(model.text(), error)) << error;
    // The count has to agree first: the loop uses one index for both lists and would run past the
    // end of the shorter one.
    ASSERT_EQ(fresh.spans().size(), model.script().spans().size()) << after;
    for (size_t i = 0; i < fresh.spans().size(); ++i) {
        const XmlSpan& a = fresh.spans()[i];
        const XmlSpan& b = model.script().spans()[i];
        // All fields go into one check, so a failure gives the element's name and index and the
        // loop still looks at the rest. One wrong shift shows as a run of failures from the first
        // displaced element on.
        EXPECT_TRUE(a.name == b.name && a.parent == b.parent && a.start == b.start &&
                    a.contentStart == b.contentStart && a.contentEnd == b.contentEnd && a.end == b.end &&
                    a.empty == b.empty)
            << after << ": <" << a.name << "> " << i;
    }
}

// Each row names one operation and the one fragment of the script it may alter. The loop below
// builds the expected text from these by plain replacement, then goes through do, undo and redo,
// comparing text and element positions after each.
TEST(EditModel, EachOperationChangesItsElementAloneAndUndoesToTheSameBytes) {
    using Op = std::function<bool(XEditModel&, std::string&)>;
    struct Case {
        const char* what;
        // The lambdas capture nothing but call different methods with different arguments;
        // std::function gives them one type, so they fit in one table.
        Op op;
        // The fragment must be long enough to mean one place. "<Effect>spin</Effect></Interval>"
        // occurs twice in the script, but only the second is followed directly by the line closing
        // <Intervals>, so the row "add" includes that line.
        const char* from;  // the text the operation replaces...
        // Empty for a deletion. The fragment to be replaced then includes the indentation and the
        // line break, so a deleted element must not leave a blank line behind.
        const char* to;    // ...by this
    } cases[] = {
        {"move", [](XEditModel& m, std::string& e) { return m.setIntervalTimes(0, 1, 17.5f, 41.5f, e); },
         "<Start>16</Start><End>40</End>", "<Start>17.5</Start><End>41.5</End>"},
        {"resize", [](XEditModel& m, std::string& e) { return m.setIntervalTimes(0, 0, 0, 0.1f, e); }, "<End>16</End>",
         "<End>0.1</End>"},
        {"add",
         [](XEditModel& m, std::string& e) {
             // The new interval starts at 40, where the last one ends, and is expected on a line
             // of its own with the six spaces its siblings have.
             return m.addInterval(0, {40, 42.25f, "spin"}, e);
         },
         "<Effect>spin</Effect></Interval>\n    </Intervals>",
         "<Effect>spin</Effect></Interval>\n      <Interval><Start>40</Start><End>42.25</End><Effect>spin</Effect>"
         "</Interval>\n    </Intervals>"},
        {"add to an empty layer",
         [](XEditModel& m, std::string& e) {
             // Layer 1 has its <Intervals> on one line and no sibling to take the indentation
             // from. The layer stands at two spaces, so the interval is expected at four and the
             // closing tag moves to its own line at two.
             return m.addInterval(1, {1, 2, "spin"}, e);
         },
         "<Intervals></Intervals>",
         "<Intervals>\n    <Interval><Start>1</Start><End>2</End><Effect>spin</Effect></Interval>\n  </Intervals>"},
        {"delete", [](XEditModel& m, std::string& e) { return m.deleteInterval(0, 0, e); },
         "      <Interval><Start>0</Start><End>16</End><Effect>spin</Effect></Interval>\n", ""},
        {"to another layer", [](XEditModel& m, std::string& e) { return m.moveIntervalToLayer(0, 0, 1, e); },
         "      <Interval><Start>0</Start><End>16</End><Effect>spin</Effect></Interval>\n", ""},
        {"add a layer", [](XEditModel& m, std::string& e) { return m.addLayer(e); },
         "<Intervals></Intervals></Layer>\n",
         "<Intervals></Intervals></Layer>\n  <Layer>\n    <Order>5</Order>\n    <Intervals>\n    </Intervals>\n"
         "  </Layer>\n"},
        {"delete a layer", [](XEditModel& m, std::string& e) { return m.deleteLayer(1, e); },
         "  <Layer><Order>4</Order><Intervals></Intervals></Layer>\n", ""},
        {"a field",
         [](XEditModel& m, std::string& e) {
             // The path starts below the item's own element, here the <Effect> named "spin". The
             // value goes in as given, spaces after the commas included.
             return m.setField("Effects", "spin", "Modifiers/LinkToRotation/PosEnd", "0, 1024, 0", e);
         },
         "<PosEnd>0,512,0</PosEnd>", "<PosEnd>0, 1024, 0</PosEnd>"},
        {"a field by its place",
         [](XEditModel& m, std::string& e) {
             // LinkToLight is the second child of <Modifiers> and still number 0: the place counts
             // from 0 among elements of the same name. The value also shows that a "<" is escaped
             // on its way into the text.
             return m.setField("Effects", "spin", "Modifiers/LinkToLight#0/Light", "a<b", e);
         },
         "<Light>lamp</Light></LinkToLight>", "<Light>a&lt;b</Light></LinkToLight>"},
        {"a field the item lacks",
         [](XEditModel& m, std::string& e) { return m.setField("Resources", "pattern", "Width", "64", e); },
         "<FileName>data\\p.png</FileName></Texture>", "<FileName>data\\p.png</FileName><Width>64</Width></Texture>"},
        {"a field under the root",
         [](XEditModel& m, std::string& e) { return m.setPath("Curves/XWave/Name", "level", e); },
         "<XWave><Name>flat</Name>", "<XWave><Name>level</Name>"},
        {"a resource added",
         [](XEditModel& m, std::string& e) { return m.addResource("Texture", "sky", e); },
         "  <Material><Name>gold</Name><Object>torus</Object></Material>\n",
         "  <Material><Name>gold</Name><Object>torus</Object></Material>\n  <Texture><Name>sky</Name></Texture>\n"},
        {"a resource nothing names deleted", [](XEditModel& m, std::string& e) { return m.deleteResource("gold", e); },
         "  <Material><Name>gold</Name><Object>torus</Object></Material>\n", ""},
        {"a key",
         [](XEditModel& m, std::string& e) {
             // The key keeps its x of 1. A key's x must be unique in its curve, so the check for a
             // taken x has to leave out the key being set. The point is written anew as a whole,
             // which is why the space after the comma goes.
             return m.setKey("ease", 1, {1, 0.75f}, e);
         },
         "<Point>1, 1</Point>", "<Point>1,0.75</Point>"},
        {"a key added between",
         [](XEditModel& m, std::string& e) {
             // The place follows from x, not from the order of the calls: 0.5 lies between the
             // keys at 0 and 1, so the new line goes before the key at 1.
             return m.addKey("ease", {0.5f, 2}, e);
         },
         "      <Point>1, 1</Point>", "      <Point>0.5,2</Point>\n      <Point>1, 1</Point>"},
        {"a key deleted", [](XEditModel& m, std::string& e) { return m.deleteKey("ease", 0, e); },
         "      <Point>0,0</Point>\n", ""},
        {"layers swapped", [](XEditModel& m, std::string& e) { return m.swapLayers(1, 0, e); },
         "  <Layer>\n    <Order>0</Order>\n    <Intervals>\n"
         "      <Interval><Start>0</Start><End>16</End><Effect>spin</Effect></Interval>\n"
         "      <!-- the second half -->\n"
         "      <Interval><Start>16</Start><End>40</End><Effect>spin</Effect></Interval>\n"
         "    </Intervals>\n  </Layer>\n"
         "  <Layer><Order>4</Order><Intervals></Intervals></Layer>\n",
         "  <Layer><Order>0</Order><Intervals></Intervals></Layer>\n"
         "  <Layer>\n    <Order>4</Order>\n    <Intervals>\n"
         "      <Interval><Start>0</Start><End>16</End><Effect>spin</Effect></Interval>\n"
         "      <!-- the second half -->\n"
         "      <Interval><Start>16</Start><End>40</End><Effect>spin</Effect></Interval>\n"
         "    </Intervals>\n  </Layer>\n"},
        {"a curve's kind", [](XEditModel& m, std::string& e) { return m.setCurveKind("ease", "XStep", e); },
         "<XCosinus><Name>ease</Name>\n    <Points>\n      <Point>0,0</Point>\n      <Point>1, 1</Point>  <!-- the "
         "end -->\n    </Points>\n  </XCosinus>",
         "<XStep><Name>ease</Name>\n    <Points>\n      <Point>0,0</Point>\n      <Point>1, 1</Point>  <!-- the "
         "end -->\n    </Points>\n  </XStep>"},
    };
    // Each row gets a model of its own, so no row sees the edits or the undo history of another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XEditModel model;
        std::string error;
        ASSERT_TRUE(model.open(kScript, error)) << error;
        ASSERT_TRUE(c.op(model, error)) << error;
        // Built from the original script and not from the model, so each byte outside the
        // fragment, comments and uneven spacing included, must come through the edit unchanged.
        std::string expected = replaced(kScript, c.from, c.to);
        // This operation alters two places, and the table holds one pair. The row covers the
        // interval leaving layer 0; its arrival in the empty layer 1 is added here.
        if (std::string(c.what) == "to another layer") {
            expected = replaced(expected, "<Intervals></Intervals>",
                                "<Intervals>\n    <Interval><Start>0</Start><End>16</End><Effect>spin</Effect>"
                                "</Interval>\n  </Intervals>");
        }
        EXPECT_EQ(model.text(), expected);
        expectElementsAsRead(model, "done");
        EXPECT_TRUE(model.modified());
        // One undo must take back the whole operation, also where it touches several places, as
        // the move to another layer and the swap of layers do.
        ASSERT_TRUE(model.undo());
        EXPECT_EQ(model.text(), kScript);
        expectElementsAsRead(model, "undone");
        // Going back to the opened text counts as unmodified again, so it is not enough for the
        // model to set a flag at the first edit.
        EXPECT_FALSE(model.modified());
        ASSERT_TRUE(model.redo());
        EXPECT_EQ(model.text(), expected);
        expectElementsAsRead(model, "done again");
    }
}

TEST(EditModel, WhatTheScriptHoldsReadsAsTheLoaderReadsIt) {
    XEditModel model;
    std::string error;
    ASSERT_TRUE(model.open(kScript, error)) << error;
    ASSERT_EQ(model.layerCount(), 2);
    const std::vector<XIntervalText> intervals = model.intervals(0);
    ASSERT_EQ(intervals.size(), 2u);
    EXPECT_EQ(intervals[1].start, 16.0f);
    EXPECT_EQ(intervals[1].end, 40.0f);
    EXPECT_EQ(intervals[1].effect, "spin");
    EXPECT_TRUE(model.intervals(1).empty());
    // The second key is written "1, 1" with a space after the comma and a comment behind it; the
    // space must not spoil the number and the comment must not count as a key.
    const std::vector<XCurveKey> keys = model.keys("ease");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].x, 1.0f);
    EXPECT_EQ(keys[1].y, 1.0f);
}

// Each row is an edit the model must refuse. A refusal returns false, gives its reason, and leaves
// both the text and the undo history as they were.
TEST(EditModel, AnEditThatCannotBeMadeSaysWhyAndChangesNothing) {
    using Op = std::function<bool(XEditModel&, std::string&)>;
    struct Case {
        // Indices start at 0 and the script has two layers, two intervals in layer 0 and two keys
        // in "ease", so index 2 is the first one out of range in each case.
        Op op;
        // Compared as a whole, so a change of wording in the model has to be made here too. Where
        // several items name a resource, the message gives the first and counts the rest: "torus"
        // is named by the material "gold" and the effect "spin", hence "and 1 more".
        const char* error;
    } cases[] = {
        {[](XEditModel& m, std::string& e) { return m.setIntervalTimes(2, 0, 1, 2, e); }, "there is no layer 2"},
        {[](XEditModel& m, std::string& e) { return m.setIntervalTimes(0, 2, 1, 2, e); }, "layer 0 has no interval 2"},
        {[](XEditModel& m, std::string& e) { return m.setIntervalTimes(0, 0, 3, 2, e); },
         "an interval runs from a time to a later one"},
        {[](XEditModel& m, std::string& e) {
             // Every ordered comparison with NaN is false, so a test of the form "end <= start"
             // would let this pass. The check has to demand that start < end holds.
             return m.addInterval(0, {0, NAN, "spin"}, e);
         },
         "an interval runs from a time to a later one"},
        {[](XEditModel& m, std::string& e) { return m.moveIntervalToLayer(0, 0, 7, e); }, "there is no layer 7"},
        {[](XEditModel& m, std::string& e) { return m.setField("Effects", "spun", "Resource", "x", e); },
         "there is no \"spun\" in <Effects>"},
        {[](XEditModel& m, std::string& e) { return m.setField("Effects", "spin", "Modifiers", "x", e); },
         "<Modifiers> holds elements, not a value"},
        {[](XEditModel& m, std::string& e) { return m.setField("Effects", "spin", "Modifiers#1/Curve", "x", e); },
         "<Effect> has no Modifiers 1"},
        {[](XEditModel& m, std::string& e) {
             // Key 1 already stands at x = 1, so moving key 0 there would give the curve two
             // values at one x.
             return m.setKey("ease", 0, {1, 0}, e);
         },
         "the curve \"ease\" has a key at 1 already"},
        {[](XEditModel& m, std::string& e) {
             // Only x decides whether a key is taken: y is 5 here and 0 in the existing key.
             return m.addKey("ease", {0, 5}, e);
         },
         "the curve \"ease\" has a key at 0 already"},
        {[](XEditModel& m, std::string& e) { return m.deleteKey("ease", 2, e); }, "the curve \"ease\" has no key 2"},
        {[](XEditModel& m, std::string& e) {
             // "flat" exists but is of a kind without keys, which gets another message than a
             // curve that does not exist, as in the next row.
             return m.addKey("flat", {0, 5}, e);
         },
         "the curve \"flat\" is an XWave, which has no keys"},
        {[](XEditModel& m, std::string& e) {
             return m.addKey("steep", {0, 5}, e);
         },
         "there is no curve \"steep\""},
        {[](XEditModel& m, std::string& e) { return m.swapLayers(0, 2, e); }, "there is no layer 2"},
        {[](XEditModel& m, std::string& e) { return m.setCurveKind("flat", "XLinear", e); },
         "the curve \"flat\" is an XWave, which has no keys"},
        {[](XEditModel& m, std::string& e) { return m.setCurveKind("ease", "XWave", e); },
         "<XWave> is no kind of curve through keys"},
        {[](XEditModel& m, std::string& e) { return m.renameResource("torus", "lamp", e); },
         "the name \"lamp\" is taken by another resource"},
        {[](XEditModel& m, std::string& e) { return m.renameResource("torus", " ", e); }, "a resource needs a name"},
        {[](XEditModel& m, std::string& e) { return m.renameResource("cube", "box", e); },
         "there is no resource \"cube\""},
        {[](XEditModel& m, std::string& e) { return m.addResource("Texture", "lamp", e); },
         "the name \"lamp\" is taken by another resource"},
        {[](XEditModel& m, std::string& e) { return m.addResource("", "sky", e); },
         "\"\" is not a kind of resource"},
        {[](XEditModel& m, std::string& e) { return m.deleteResource("torus", e); },
         "\"torus\" is still named by Material \"gold\" and 1 more"},
        {[](XEditModel& m, std::string& e) { return m.deleteResource("pattern", e); },
         "\"pattern\" is still named by Light \"lamp\""},
        {[](XEditModel& m, std::string& e) { return m.setPath("Screen/ClearColor", "000000", e); },
         "<ZRK> has no Screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        XEditModel model;
        std::string error;
        ASSERT_TRUE(model.open(kScript, error)) << error;
        EXPECT_FALSE(c.op(model, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(model.text(), kScript);
        // A refused edit must not leave an empty step behind, or the next undo would appear to do
        // nothing.
        EXPECT_FALSE(model.canUndo());
    }
}

TEST(EditModel, ARenameTakesEveryReferenceAlongAndNothingElse) {
    XEditModel model;
    std::string error;
    ASSERT_TRUE(model.open(kScript, error)) << error;
    // The name occurs in three elements that have to change together: the object itself, the
    // material's <Object> and the effect's <Resource>. The file name data\torus.obj contains the
    // same word and must stay.
    ASSERT_TRUE(model.renameResource("torus", "ring", error)) << error;
    std::string expected = replaced(kScript, "<Name>torus</Name>", "<Name>ring</Name>");
    expected = replaced(expected, "<Object>torus</Object>", "<Object>ring</Object>");
    expected = replaced(expected, "<Resource>torus</Resource>", "<Resource>ring</Resource>");
    EXPECT_EQ(model.text(), expected);
    // Here the reference, the light's <Texture2D>, stands in the text before the resource it
    // names, so a rename cannot look only at what follows the definition.
    ASSERT_TRUE(model.renameResource("pattern", "lightPattern", error)) << error;
    EXPECT_EQ(model.text(), replaced(replaced(expected, "<Name>pattern</Name>", "<Name>lightPattern</Name>"),
                                     "<Texture2D>pattern</Texture2D>", "<Texture2D>lightPattern</Texture2D>"));
    // One step each.
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.text(), expected);
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.text(), kScript);
    // Two undos for five changed elements: each rename was one step.
    EXPECT_FALSE(model.canUndo());
}

TEST(EditModel, AStepHoldsEveryEditMadeInItAndANewEditForgetsWhatWasUndone) {
    XEditModel model;
    std::string error;
    ASSERT_TRUE(model.open(kScript, error)) << error;
    // Edits between beginStep and endStep are joined into one undo step, as a drag with the mouse
    // needs.
    model.beginStep();
    // Seven edits, with t from 16.5 to 19.5. Halves are exact in binary, so the loop ends without
    // a rounding surprise, and the last edit leaves 19.5 and 19.5 + 24 = 43.5.
    for (float t = 16.5f; t < 20.0f; t += 0.5f) ASSERT_TRUE(model.setIntervalTimes(0, 1, t, t + 24, error)) << error;
    EXPECT_FALSE(model.undo());  // not while a drag goes on
    model.endStep();
    // Made after endStep, so this is a step of its own and the history now holds two.
    ASSERT_TRUE(model.setField("Effects", "spin", "Resource", "lamp", error));
    const std::string both = model.text();
    EXPECT_NE(both.find("<Start>19.5</Start><End>43.5</End>"), std::string::npos);
    // The first undo takes back the field, the second all seven moves at once; a third finds
    // nothing and returns false.
    ASSERT_TRUE(model.undo());
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.text(), kScript);
    EXPECT_FALSE(model.undo());
    // Redoes the moves only, leaving the field's step still to be redone. Without that leftover
    // the check of canRedo below would prove nothing.
    ASSERT_TRUE(model.redo());
    ASSERT_TRUE(model.setKey("ease", 0, {0, 0.5f}, error));
    EXPECT_FALSE(model.canRedo());
}

// Edits of values move the elements after them instead of reading the text
// again: where they stand must be where a reading finds them.
TEST(EditModel, ElementsStayWhereTheTextHasThemAfterEveryKindOfEdit) {
    XEditModel model;
    std::string error;
    ASSERT_TRUE(model.open(kScript, error)) << error;
    auto same = [&](const char* after) { expectElementsAsRead(model, after); };
    // "0" becomes "0.125" and "16" becomes "160.5", four and three characters more, so what
    // follows this interval's end time must move by seven.
    ASSERT_TRUE(model.setIntervalTimes(0, 0, 0.125f, 160.5f, error));
    same("a longer value");
    // Emptying a value and then filling the same element covers content of length zero, where the
    // start and the end of the content must still be told apart from the tags around them.
    ASSERT_TRUE(model.setField("Effects", "spin", "Resource", "", error));
    same("an emptied value");
    ASSERT_TRUE(model.setField("Effects", "spin", "Resource", "lamp", error));
    same("a value into an empty element");
    // Adds an element, so the number of elements changes and not just their offsets; the undo
    // after it has to take the element out of the list again.
    ASSERT_TRUE(model.addKey("ease", {0.5f, 0.5f}, error));
    same("a new element");
    ASSERT_TRUE(model.undo());
    same("an undone element");
    // These two undos take back the refilled and the emptied <Resource>. The longer times stay, so
    // the positions are still not those of the opened script.
    ASSERT_TRUE(model.undo());
    ASSERT_TRUE(model.undo());
    same("undone values");
    // Redo starts with the step undone last, so this empties <Resource> again.
    ASSERT_TRUE(model.redo());
    same("a value done again");
}

TEST(EditModel, NumbersAreWrittenShortAndReadBackTheSame) {
    // A number gets as few digits as lead back to the same float: 0.1f needs one and not
    // 0.100000001, while a third needs eight, since 0.3333333 would read back as another float.
    const struct {
        float value;
        const char* text;
    } cases[] = {{0, "0"},   {16, "16"},         {0.1f, "0.1"},   {-2.5f, "-2.5"}, {1.0f / 3, "0.33333334"},
                 {40, "40"}, {123456, "123456"}, {1e-7f, "1e-07"}};
    for (const auto& c : cases) EXPECT_EQ(XEditModel::number(c.value), c.text);
}

class EditSave : public EngineTest {
protected:
    // GoogleTest builds the fixture anew for each test, so the tests do not share this folder.
    TempDir dir;
};

TEST_F(EditSave, ASaveWithNoChangeWritesTheFileAsItWasAndKeepsTheOneBefore) {
    const std::string path = dir.write("script/demo.zrk", kScript);
    ::chmod(path.c_str(), 0640);
    XEditModel model;
    std::string error;
    ASSERT_TRUE(model.open(readFile(path), error)) << error;
    // Nothing was edited, yet the save is carried out in full: the file is written and the one
    // before it is kept under the same name with "~" added.
    ASSERT_TRUE(model.save(path, error)) << error;
    EXPECT_EQ(readFile(path), kScript);
    EXPECT_EQ(readFile(path + "~"), kScript);
    struct stat mode {};
    ASSERT_EQ(::stat(path.c_str(), &mode), 0);
    // The mode was set to 0640 above. A file created anew would get its mode from the umask, so
    // the save has to carry the old one over. The mask removes the file type bits that st_mode
    // also holds.
    EXPECT_EQ(mode.st_mode & 0777, 0640u);

    ASSERT_TRUE(model.setIntervalTimes(0, 0, 1, 17, error)) << error;
    EXPECT_TRUE(model.modified());
    ASSERT_TRUE(model.save(path, error)) << error;
    EXPECT_FALSE(model.modified());
    EXPECT_EQ(readFile(path), model.text());
    // The second save keeps the file as it stood just before, which the unedited first save had
    // left equal to the script.
    EXPECT_EQ(readFile(path + "~"), kScript);
    // Nothing else is left beside them.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("script"))) files += entry.exists();
    // demo.zrk and demo.zrk~; a temporary file left by either save would make it three.
    EXPECT_EQ(files, 2);
}

TEST_F(EditSave, ASaveThatCannotBeMadeSaysWhyAndLeavesTheFile) {
    const std::string path = dir.write("script/demo.zrk", kScript);
    XEditModel model;
    std::string error;
    ASSERT_TRUE(model.open(kScript, error)) << error;
    // Makes the model's text differ from the file, so that a file left alone can be told from one
    // written with the new text.
    ASSERT_TRUE(model.deleteLayer(0, error));
    ::chmod(dir.file("script").c_str(), 0500);
    // With mode 0500 the folder can be read and entered, but no file can be created or renamed in
    // it. The result is only stored here, and the folder gets its rights back before anything is
    // checked, so a failed check cannot leave it locked.
    const bool saved = model.save(path, error);
    ::chmod(dir.file("script").c_str(), 0700);
    // Root is not bound by the permission bits, so the refusal can only be expected of other
    // users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(saved);
        // rfind with position 0 tests for a prefix. The message starts with the script's path and
        // a further dot, so it names a file beside the script and not the script itself.
        EXPECT_EQ(error.rfind(path + ".", 0), 0u) << error;
        EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
        EXPECT_EQ(readFile(path), kScript);
        // A failed save must not count as one: the edits are still unsaved.
        EXPECT_TRUE(model.modified());
    }
    // The folder "gone" does not exist, and a save does not create it. This fails for root as
    // well, so it is checked for everyone.
    EXPECT_FALSE(model.save(dir.file("gone/demo.zrk"), error));
    EXPECT_NE(error.find("gone/demo.zrk"), std::string::npos) << error;
}

// The bundled show, edited as the studio's first user does, saves to a
// script that loads without a problem and plays what was shown.
TEST_F(EditSave, TheBundledShowEditedSavesToAScriptThatLoadsAsEdited) {
    namespace fs = std::filesystem;
    // Works on a copy, so the show in the source tree is not altered by the save.
    fs::copy(VESTARA_SOURCE_DIR "/shows/sample", dir.path(), fs::copy_options::recursive);
    const std::string path = dir.file("script/demo.zrk");
    const std::string original = readFile(path);
    XEditModel model;
    std::string error;
    ASSERT_TRUE(model.open(original, error)) << error;
    int layer = -1;
    // The layer is found by its effect, so the test does not depend on the layer's number in the
    // bundled show. Only the first interval is looked at, because interval 0 is the one edited
    // below. The loop ends at the first match.
    for (int l = 0; l < model.layerCount() && layer < 0; ++l) {
        const std::vector<XIntervalText> intervals = model.intervals(l);
        if (!intervals.empty() && intervals[0].effect == "spinningTorus") layer = l;
    }
    ASSERT_GE(layer, 0);
    ASSERT_TRUE(model.setIntervalTimes(layer, 0, 0.5f, 16.5f, error)) << error;
    ASSERT_TRUE(model.setKey("ease", 1, {1, 0.8f}, error)) << error;
    // Made and undone at once: the comparison at the end has no FarPlane change, so an undone edit
    // that reached the file would show there.
    ASSERT_TRUE(model.setField("Resources", "flightCamera", "FarPlane", "1500", error)) << error;
    ASSERT_TRUE(model.undo());
    ASSERT_TRUE(model.save(path, error)) << error;
    EXPECT_EQ(readFile(path + "~"), original);

    Show show;
    ASSERT_TRUE(show.open(dir.path(), {}, Show::Output::None, error)) << error;
    ASSERT_TRUE(show.load());
    // The text after << is evaluated only when the check fails, so first() is used only if there
    // is a problem to describe.
    EXPECT_EQ(show.problems().errors(), 0) << show.problems().first()->describe();
    XLayerManager* layers = show.player().getVestaraTree()->getXLayerManager();
    // Without this flag the test would pass if no layer had the interval, as the loop would skip
    // them all.
    bool found = false;
    for (XLayer* l : *layers->getListLayers()) {
        XInterval* torus = l->getInterval(std::string("spinningTorus"));
        if (!torus) continue;
        found = true;
        // 0.5 and 16.5 are exact as floats, so they can be compared for equality after the way
        // through the text and the loader.
        EXPECT_EQ(torus->getStartTime(), 0.5f);
        EXPECT_EQ(torus->getEndTime(), 16.5f);
    }
    EXPECT_TRUE(found);
    const std::string saved = readFile(path);
    // The whole file is compared: two fragments differ and nothing else. The interval's fragment
    // includes the effect's name to tell it from others with the same times.
    EXPECT_EQ(saved, replaced(replaced(original, "<Interval><Start>0</Start><End>16</End><Effect>spinningTorus",
                                       "<Interval><Start>0.5</Start><End>16.5</End><Effect>spinningTorus"),
                              "<Point>1,1</Point>", "<Point>1,0.8</Point>"));
}

}  // namespace
