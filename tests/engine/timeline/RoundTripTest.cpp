// One script with every section: loaded, played, saved, loaded again and
// saved again; the two saved texts are the same.
#include <gtest/gtest.h>

#include "Files.h"
#include "Recorders.h"
#include "Registries.h"
#include "core/Vestara.h"
#include "quenda/Seams.h"
#include "script/VestaraTree.h"

namespace {

// The sections and entries are deliberately unlike what saving writes: layers and modifiers are
// out of order, P is used for points, and names contain escaped characters. Some references lead
// nowhere: the effect nothing, the resource missing and the curve missing.
const char* const kScript = R"(<ZRK>
<Layers>
	<Layer><Order>3</Order><Intervals>
		<Interval><Start>0</Start><End>0.45</End><Effect>spin</Effect></Interval>
		<Interval><Start>0.5</Start><End>1</End><Effect>nothing</Effect></Interval>
	</Intervals></Layer>
	<Layer><Order>1</Order><Intervals>
		<Interval><Start>0.2</Start><End>0.8</End><Effect>glow &amp; spin</Effect></Interval>
	</Intervals></Layer>
</Layers>
<Constants>
	<Float><Name>speed</Name><Value>2.5</Value></Float>
	<Float3><Name>where</Name><Value>1,2,3</Value></Float3>
	<String><Name>title</Name><Value>Show</Value></String>
	<Float2><Name>corner</Name><Value>4,5</Value></Float2>
</Constants>
<Resources>
	<TestResource><Name>cube</Name><Value>a&lt;b</Value></TestResource>
	<TestResource><Name>plane</Name><Value>x</Value></TestResource>
</Resources>
<Curves>
	<XWave><Name>linear</Name><Wave><Type>XWAVE_INPUT</Type><Operation>ADD</Operation><Period>0</Period><Amplitude>1</Amplitude></Wave></XWave>
	<XCosinus><Name>ease</Name><Points><P>0,0</P><P>1,1</P></Points></XCosinus>
</Curves>
<Effects>
	<Effect><Name>spin</Name><Resource>cube</Resource><Modifiers>
		<TestPostModifier><Label>after</Label><ValueStart>1</ValueStart><ValueEnd>2</ValueEnd><Curve>ease</Curve></TestPostModifier>
		<TestModifier><Label>before</Label><ValueStart>0.5</ValueStart><ValueEnd>9</ValueEnd><Curve>linear</Curve></TestModifier>
	</Modifiers></Effect>
	<Effect><Name>glow &amp; spin</Name><Resource>plane</Resource></Effect>
	<Effect><Name>orphan</Name><Resource>missing</Resource><Modifiers><TestModifier><Curve>missing</Curve></TestModifier></Modifiers></Effect>
</Effects>
</ZRK>
)";

class RoundTripTest : public ::testing::Test {
protected:
    // The seams and registries outlive a single test, so they are reset on the way in and on the
    // way out. A fatal message is turned into an exception, which fails the test.
    void SetUp() override {
        quenda::seams::reset();
        quenda::seams::throwOnFatal();
        clearRegistries();
    }
    void TearDown() override {
        clearRegistries();
        quenda::seams::reset();
    }
    // Loads the script into a fresh player, plays it and saves it.
    std::string playAndSave(const std::string& script, const std::string& name) {
        // Without this the second load could resolve names against entries left by the first.
        clearRegistries();
        Vestara player(nullptr, SW_SHOWNORMAL, nullptr);
        player.loadVestaraTree(dir.write(name + "/script/demo.zrk", script).c_str());
        // The fake clock makes frame times repeatable, which the comparison of two recordings
        // depends on. It is installed after loading, just before playing.
        quenda::seams::useFakeClock(0, 50);
        recorded().clear();
        player.playDemo();
        // The recording is copied, since the shared list is cleared for the next run.
        played.push_back(recorded());
        const std::string out = dir.file(name + ".zrk");
        player.getVestaraTree()->saveVestaraFile(out.c_str());
        const std::string text = readFile(out);
        clearRegistries();
        return text;
    }
    TempDir dir;
    std::vector<std::vector<std::string>> played;
};

TEST_F(RoundTripTest, SavedScriptsLoadBackToTheSameText) {
    const std::string first = playAndSave(kScript, "first");
    const std::string second = playAndSave(first, "second");
    EXPECT_EQ(first, second);
    // This also covers what playing does to the tree before the save. The spin interval ends at
    // 0.45; if playback removed finished intervals, the saved script would lack it and the second
    // run would never draw the cube.
    EXPECT_EQ(played[0], played[1]) << "both loads play the same frames";
    EXPECT_FALSE(played[0].empty());
    // These pieces show the normalised form: special characters escaped again, P written as Point,
    // components separated by a comma and a space with one space at the end, and unresolved names
    // written as empty elements.
    for (const char* part : {"<Name>glow &amp; spin</Name>", "<Value>a&lt;b</Value>", "<Point>0,0</Point>",
                             "\t\t\t<TestModifier>", "<Curve></Curve>", "<Resource></Resource>",
                             "<Effect></Effect>", "<Value>1, 2, 3 </Value>"}) {
        EXPECT_NE(first.find(part), std::string::npos) << part << " in\n" << first;
    }
    // The script lists the post-modifier first, but saving puts pre-modifiers ahead of it.
    EXPECT_LT(first.find("<TestModifier>"), first.find("<TestPostModifier>"));
}

TEST_F(RoundTripTest, TheLoopDrawsIntervalsInLayerOrderWithTheirLocalTimes) {
    playAndSave(kScript, "frames");
    const std::vector<std::string>& events = played[0];
    // At 0.25 s both layers are active: the one of order 1 (glow) comes first.
    auto at = [&events](const std::string& e) {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i] == e) return static_cast<int>(i);
        }
        return -1;
    };
    // The glow interval runs from 0.2 to 0.8, so at 0.25 its local time is 0.05 of 0.6. The spin
    // interval starts at 0 and gives 0.25 of 0.45.
    const int plane = at("draw:plane@0.05/0.6");
    const int cube = at("draw:cube@0.25/0.45");
    // Both events must exist before their order means anything: a missing plane would be -1 and
    // pass the comparison below.
    ASSERT_GE(plane, 0);
    ASSERT_GE(cube, 0);
    EXPECT_LT(plane, cube);
}

}  // namespace
