/*
 * Runs the player's loop on a fake clock with scripted keys and compares the local times at which
 * a recording resource was drawn. Each test loads a one-effect show, sets the key script, plays,
 * then reads the times back from the shared record. Key scripts are tied to the pump count, which
 * rises as frames go by, so a test takes the count after loading and names its frames relative to
 * it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Files.h"
#include "Recorders.h"
#include "Registries.h"
#include "core/Vestara.h"
#include "quenda/Seams.h"

namespace {

// A show of one effect from 0 to `end` seconds; every frame 100 ms pass.
class FrameLoopTest : public EngineTest {
protected:
    // The order matters: the record is cleared after the load so that only frames count, and the
    // clock is set last so that loading uses up none of its steps.
    void load(float end) {
        const std::string script =
            "<ZRK><Resources><TestResource><Name>R</Name></TestResource></Resources>"
            "<Effects><Effect><Name>E</Name><Resource>R</Resource></Effect></Effects>"
            "<Layers><Layer><Order>0</Order><Intervals><Interval><Start>0</Start><End>" +
            std::to_string(end) + "</End><Effect>E</Effect></Interval></Intervals></Layer></Layers></ZRK>";
        player.loadVestaraTree(dir.write("script/demo.zrk", script).c_str());
        recorded().clear();
        quenda::seams::useFakeClock(1000, 100);
    }
    // The local times of the frames drawn, as the recording resource saw them.
    std::vector<std::string> draws() const {
        std::vector<std::string> out;
        for (const std::string& e : recorded()) {
            if (e.compare(0, 5, "draw:") == 0) out.push_back(e.substr(7, e.find('/') - 7));
        }
        return out;
    }
    void keys(std::function<bool(int, uint32_t)> script) { quenda::seams::scriptKeys(std::move(script)); }

    TempDir dir;
    Vestara player{nullptr, SW_SHOWNORMAL, nullptr};
};

TEST_F(FrameLoopTest, TheShowEndsAtTheLastIntervalsEnd) {
    load(0.5f);
    player.playDemo();
    // One clock step passes before the first draw, hence 0.1 and not 0. The frame that reaches 0.5
    // is not drawn, so the end is exclusive.
    EXPECT_EQ(draws(), (std::vector<std::string>{"0.1", "0.2", "0.3", "0.4"}));
}

TEST_F(FrameLoopTest, EscapeBeforeTheFirstFrameDrawsNothing) {
    load(5);
    keys([](int vk, uint32_t) { return vk == VK_ESCAPE; });
    const uint32_t pumps = quenda::seams::pumpCount();
    player.playDemo();
    EXPECT_TRUE(draws().empty());
    // An unchanged pump count shows that the loop looks at Escape before it pumps for the first
    // time.
    EXPECT_EQ(quenda::seams::pumpCount(), pumps);
}

TEST_F(FrameLoopTest, EscapeEndsTheShowAfterTheFrame) {
    load(5);
    const uint32_t first = quenda::seams::pumpCount();
    // Pump first + 3 belongs to the third frame, which is still drawn at 0.3 before the loop ends.
    keys([first](int vk, uint32_t pump) { return vk == VK_ESCAPE && pump >= first + 3; });
    player.playDemo();
    EXPECT_EQ(draws(), (std::vector<std::string>{"0.1", "0.2", "0.3"}));
}

TEST_F(FrameLoopTest, RightMovesTheShow100MillisecondsPerFrame) {
    load(1.5f);
    const uint32_t first = quenda::seams::pumpCount();
    // Covers the pumps of frames one to three. Each adds the 100 ms of the clock and 100 ms of
    // seeking, giving 0.2, 0.4 and 0.6; after that the steps are 0.1 again.
    keys([first](int vk, uint32_t pump) { return vk == VK_RIGHT && pump > first && pump <= first + 3; });
    player.playDemo();
    EXPECT_EQ(draws(), (std::vector<std::string>{"0.2", "0.4", "0.6", "0.7", "0.8", "0.9", "1", "1.1", "1.2",
                                                 "1.3", "1.4"}));
}

TEST_F(FrameLoopTest, BothKeysInOneFrameCancelOut) {
    // The end lies between two steps, so 0.3 is the last frame inside the show and 0.4 is past it.
    load(0.35f);
    keys([](int vk, uint32_t) { return vk == VK_RIGHT || vk == VK_LEFT; });
    player.playDemo();
    EXPECT_EQ(draws(), (std::vector<std::string>{"0.1", "0.2", "0.3"}));
}

TEST_F(FrameLoopTest, LeftAtTheStartStaysAtZero) {
    load(0.25f);
    const uint32_t first = quenda::seams::pumpCount();
    // In each of the first four frames the key takes back the 100 ms the clock added, which gives
    // four zeros. Then the show runs on to 0.2, as 0.3 is past the end.
    keys([first](int vk, uint32_t pump) { return vk == VK_LEFT && pump <= first + 4; });
    player.playDemo();
    EXPECT_EQ(draws(), (std::vector<std::string>{"0", "0", "0", "0", "0.1", "0.2"}));
}

TEST_F(FrameLoopTest, RenderFrameDrawsTheIntervalsAtTheGivenTime) {
    load(10);
    player.renderFrame(2.5f);
    // 12 s lies past the interval's end at 10 s, so this call adds no draw.
    player.renderFrame(12.0f);
    EXPECT_EQ(draws(), (std::vector<std::string>{"2.5"}));
}

}  // namespace
