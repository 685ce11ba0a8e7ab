// A key pressed and let go between two frames, quicker than a frame: seen
// once, in the next frame, by the keyboard module and by the player's loop
// (Demo's and the launcher's).
#include <gtest/gtest.h>

#include "Files.h"
#include "Registries.h"
#include "core/Vestara.h"
#include "quenda/Quenda.h"
#include "quenda/Seams.h"

namespace {

// Sets up a small screen and a ten-second show with a single camera, long enough that only a key
// can end it early.
class KeyPressTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir.write("options.xml", "<Options><Screen><Width>64</Width><Height>48</Height></Screen></Options>");
        dir.write("script/demo.zrk",
                  "<ZRK><Resources><Camera><Name>c</Name></Camera></Resources>"
                  "<Effects><Effect><Name>e</Name><Resource>c</Resource></Effect></Effects>"
                  "<Layers><Layer><Intervals><Interval><Start>0</Start><End>10</End><Effect>e</Effect></Interval>"
                  "</Intervals></Layer></Layers></ZRK>");
        player.loadXOptions(dir.file("options.xml").c_str());
        player.loadVestaraTree(dir.file("script/demo.zrk").c_str());
        // At 16 ms a frame the whole show would take about 625 frames, so a missed Escape can't be
        // mistaken for a normal end.
        quenda::seams::useFakeClock(1000, 16);
    }
    TempDir dir;
    Vestara player{nullptr, SW_SHOWNORMAL, nullptr};
};

TEST_F(KeyPressTest, TheKeyboardSeesAShortPressOnceInTheNextFrame) {
    CQuenda& quenda = *player.getQuenda();
    ASSERT_TRUE(quenda::seams::pressKey(VK_LEFT));
    // Each StillAlive stands for one frame. The first picks up the press although the key is
    // already up again; the second must clear both the state and the pressed flag.
    quenda.StillAlive();
    EXPECT_EQ(quenda.Kbd()->KeyState(VK_LEFT), 1);
    EXPECT_EQ(quenda.Kbd()->KeyPressed(VK_LEFT), 1);
    quenda.StillAlive();
    EXPECT_EQ(quenda.Kbd()->KeyState(VK_LEFT), 0) << "once";
    EXPECT_EQ(quenda.Kbd()->KeyPressed(VK_LEFT), 0);
}

TEST_F(KeyPressTest, AShortEscapeEndsTheShowAfterTheNextFrame) {
    CXVgs& vgs = *player.getQuenda()->Vgs();
    // Only the difference is compared, so frames presented earlier don't matter.
    const uint32_t before = vgs.FramesPresented();
    ASSERT_TRUE(quenda::seams::pressKey(VK_ESCAPE));
    // The press comes before the loop starts, yet it is seen only once a frame has gone by, so
    // exactly one frame is presented.
    player.playDemo();
    EXPECT_EQ(vgs.FramesPresented() - before, 1u) << "of a show of 10 s, 16 ms a frame";
}

}  // namespace
