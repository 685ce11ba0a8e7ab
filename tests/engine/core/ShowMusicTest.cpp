// The facade keeps the music in step with the show. Without a sound card the
// music plays on the silent output, which keeps time by the same (fake)
// clock as the show, so positions compare to the frame.
#include <gtest/gtest.h>

#include <map>

#include "Audio.h"
#include "Files.h"
#include "Recorders.h"
#include "Registries.h"
#include "core/Vestara.h"
#include "quenda/Quenda.h"
#include "quenda/Seams.h"
#include "resources/XSoundTrackResource.h"
#include "script/VestaraTree.h"

namespace {

class ShowMusicTest : public EngineTest {
protected:
    // A show of `end` seconds with the sample music; 10 ms pass per frame.
    void load(float end) {
        dir.write("music/song.xm", sampleModule());
        const std::string script =
            "<ZRK><Resources><TestResource><Name>R</Name></TestResource>"
            "<SoundTrack><Name>Music</Name><FileName>music\\song.xm</FileName></SoundTrack></Resources>"
            "<Effects><Effect><Name>E</Name><Resource>R</Resource></Effect></Effects>"
            "<Layers><Layer><Order>0</Order><Intervals><Interval><Start>0</Start><End>" +
            std::to_string(end) + "</End><Effect>E</Effect></Interval></Intervals></Layer></Layers></ZRK>";
        testing::internal::CaptureStderr();  // the missing sound card is told
        player.loadVestaraTree(dir.write("script/demo.zrk", script).c_str());
        testing::internal::GetCapturedStderr();
        music = player.getVestaraTree()->getXSoundTrack();
        ASSERT_NE(music, nullptr);
        ASSERT_EQ(audio()->GetDevice(), 0);
        channel = music->getPlayer()->getChannel();
        recorded().clear();
        quenda::seams::useFakeClock(1000, 10);
    }
    CXAudio* audio() { return player.getVestaraTree()->getQuenda()->Audio(); }
    double position() { return audio()->ChannelBytes2Seconds(channel, audio()->ChannelGetPosition(channel)); }
    // The show times of the frames drawn.
    static std::vector<double> showTimes() {
        std::vector<double> out;
        for (const std::string& e : recorded()) {
            if (e.compare(0, 7, "draw:R@") == 0) out.push_back(std::stod(e.substr(7, e.find('/') - 7)));
        }
        return out;
    }
    std::vector<std::string> seeks() {
        std::vector<std::string> out;
        for (const std::string& line : quenda::seams::traceLines()) {
            if (line.rfind("CXAudio.ChannelSetPosition", 0) == 0) out.push_back(line);
        }
        return out;
    }
    std::string seekTo(double seconds) {
        return "CXAudio.ChannelSetPosition(" + std::to_string(channel) + ", " +
               std::to_string(audio()->ChannelSeconds2Bytes(channel, seconds)) + ")";
    }

    NoSoundCard noCard;
    TempDir dir;
    Vestara player{nullptr, SW_SHOWNORMAL, nullptr};
    XSoundTrackResource* music = nullptr;
    XCHANNEL channel = 0;
};

TEST_F(ShowMusicTest, HoldingRightMovesTheMusicWithTheShow) {
    load(3);
    const uint32_t first = quenda::seams::pumpCount();
    // Read when a frame asks for Right: after the frame's pump, before its seek.
    std::map<uint32_t, double> heard;
    quenda::seams::scriptKeys([&](int vk, uint32_t pump) {
        if (vk != VK_RIGHT) return false;
        heard[pump] = position();
        return pump > first && pump <= first + 10;
    });
    player.playDemo();

    const std::vector<double> shown = showTimes();
    ASSERT_GT(shown.size(), 20u);
    EXPECT_NEAR(shown[9], 1.1, 1e-4) << "ten frames of Right: 10 x (100 + 10) ms";
    // Each frame the music stands where the last frame's show time was, plus
    // the 10 ms that passed since.
    for (size_t frame = 1; frame < shown.size(); ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(heard.at(first + 1 + static_cast<uint32_t>(frame)), shown[frame - 1] + 0.010, 1.0 / kRate);
    }
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(position(), 0.0) << "the end of the show stops the music and takes it back";
}

TEST_F(ShowMusicTest, EscapeAtOnceStillStartsAndStopsTheMusic) {
    load(3);
    quenda::seams::scriptKeys([](int vk, uint32_t) { return vk == VK_ESCAPE; });
    quenda::seams::enableTrace(true);
    player.playDemo();
    std::vector<std::string> music;
    for (const std::string& line : quenda::seams::traceLines()) {
        if (line.rfind("CXAudio.", 0) == 0) music.push_back(line);
    }
    const std::string c = std::to_string(channel);
    EXPECT_EQ(music, (std::vector<std::string>{"CXAudio.Start()", "CXAudio.ChannelPlay(" + c + ", 0)", "CXAudio.Stop()",
                                               "CXAudio.ChannelSetPosition(" + c + ", 0)"}));
    EXPECT_TRUE(showTimes().empty());
}

// renderFrame moves the music only on a jump of more than one second.
TEST_F(ShowMusicTest, RenderFrameMovesTheMusicOnJumpsOfMoreThanASecond) {
    load(10);
    quenda::seams::enableTrace(true);
    const struct {
        float from, to;
        bool seeks;
    } cases[] = {{0.5f, 1.5f, false}, {4.0f, 5.0f, false}, {6.0f, 5.0f, false},
                 {3.9f, 5.0f, true},  {6.5f, 5.0f, true},  {2.0f, 8.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " then " + std::to_string(c.to));
        player.renderFrame(c.from);
        quenda::seams::clearTrace();
        player.renderFrame(c.to);
        EXPECT_EQ(seeks(), c.seeks ? std::vector<std::string>{seekTo(c.to)} : std::vector<std::string>{});
        if (c.seeks) {
            EXPECT_NEAR(position(), c.to, 1.0 / kRate);
        }
    }
    EXPECT_FALSE(music->isPlaying()) << "renderFrame leaves starting to the caller";
}

}  // namespace
