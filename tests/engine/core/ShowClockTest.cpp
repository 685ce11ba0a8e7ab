// The music drives the show's clock. A paced test output takes the mix at a
// chosen pace of the fake clock, as a sound card running fast or slow would,
// and keeps what it took; the music is a ramp whose every frame names its
// place, so the frame a listener hears at any moment is known exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "Audio.h"
#include "Files.h"
#include "Registries.h"
#include "core/Vestara.h"
#include "core/XGlobalTimeManager.h"
#include "quenda/CXAudio.h"
#include "quenda/Quenda.h"
#include "quenda/Seams.h"
#include "quenda/Ticks.h"
#include "resources/ResourceFactory.h"
#include "resources/XSoundTrackResource.h"
#include "script/VestaraTree.h"
#include "script/XmlNode.h"

namespace {

// Each frame drawn: when, and at what show time (its interval starts at 0).
struct Frame {
    uint64_t micros;
    double time;
};
std::vector<Frame>& frames() {
    static std::vector<Frame> f;
    return f;
}

class ClockProbe : public XResource {
public:
    ClockProbe() : XResource(XRES_NONE) {}
    std::string getTypeString() override { return "PROBE"; }
    void draw() override {
        frames().push_back({quenda::TickMicros(), XGlobalTimeManager::EffectTime});
        if (frameMicros) std::this_thread::sleep_for(std::chrono::microseconds(frameMicros));
    }
    static int frameMicros;  // how long a frame takes to draw, in real time
    void unLoadResource() override {}
    void saveXML(std::ostream&) override {}
    void loadXMLNode(XmlNode* node, const std::string&) override { setName(node->findElement("Name")); }
};
int ClockProbe::frameMicros = 0;
const bool registered = ResourceFactory::Instance().Register("ClockProbe", createProduct<XResource, ClockProbe>);

constexpr double kFrame = 1.0 / 60;  // the tolerance: one frame of a 60 Hz display
constexpr uint32_t kMsPerFrame = 16;

class ShowClockTest : public EngineTest {
protected:
    // Plays a show of `showSeconds` with `musicSeconds` of ramp music on the
    // paced output at `speed`, with a new player; 16 ms pass per frame.
    void play(double speed, double musicSeconds, double showSeconds) {
        quenda::seams::usePacedAudio(speed);
        quenda::seams::useFakeClock(1000, kMsPerFrame);
        playOnDevice(musicSeconds, showSeconds);
    }
    // The same on the sound output SDL has, in real time.
    void playOnDevice(double musicSeconds, double showSeconds) {
        if (player) clearRegistries();
        player = std::make_unique<Vestara>(nullptr, SW_SHOWNORMAL, nullptr);
        quenda()->Mem()->InitHeap(256u << 20, 0);
        dir.write("music/ramp.flac", rampFile(musicSeconds));
        const std::string script =
            "<ZRK><Resources><ClockProbe><Name>P</Name></ClockProbe>"
            "<SoundTrack><Name>Music</Name><FileName>music\\ramp.flac</FileName></SoundTrack></Resources>"
            "<Effects><Effect><Name>E</Name><Resource>P</Resource></Effect></Effects>"
            "<Layers><Layer><Order>0</Order><Intervals><Interval><Start>0</Start><End>" +
            std::to_string(showSeconds) + "</End><Effect>E</Effect></Interval></Intervals></Layer></Layers></ZRK>";
        player->loadVestaraTree(dir.write("script/demo.zrk", script).c_str());
        music = player->getVestaraTree()->getXSoundTrack();
        ASSERT_EQ(quenda()->Audio()->GetDevice(), 1);
        frames().clear();
        firstPump = quenda::seams::pumpCount();
        player->playDemo();
    }
    const CQuenda* quenda() { return player->getVestaraTree()->getQuenda(); }
    // A key held from frame `from` of the show to before frame `to`.
    void hold(int vk, uint32_t from, uint32_t to) { held.push_back({vk, from, to}); }
    bool down(int vk, uint32_t pump) const {
        const uint32_t frame = pump - firstPump - 1;  // each frame begins with a pump
        for (const Held& h : held) {
            if (h.vk == vk && frame >= h.from && frame < h.to) return true;
        }
        return false;
    }

    // The music frame the listener hears at `micros`, -1 for silence.
    static long heardAt(uint64_t micros) {
        const quenda::seams::PacedAudio& out = quenda::seams::pacedAudio();
        if (micros < out.startMicros) return -1;
        const double played = static_cast<double>(micros - out.startMicros) * 1e-6 * kRate * out.speed;
        return rampFrame(out.frames, static_cast<size_t>(played));
    }
    // The last frame of the music that was played.
    static double lastMusicFrame(const Frames& out) {
        long last = -1;
        for (size_t i = 0; i < out.size() / 2; ++i) last = std::max(last, rampFrame(out, i));
        return static_cast<double>(last + 1);
    }
    // How long the output takes to play one buffer.
    static uint64_t bufferMicros() {
        return static_cast<uint64_t>(1024 * 1e6 / (kRate * quenda::seams::pacedAudio().speed)) + 1;
    }
    // The largest |show time - heard music time| over the frames that hear
    // music, leaving out those that still hear what was queued before a move
    // of the show at one of `moves`.
    static double largestGap(const std::vector<uint64_t>& moves = {}) {
        double largest = 0;
        for (const Frame& f : frames()) {
            bool stale = false;
            for (uint64_t m : moves) stale = stale || (f.micros >= m && f.micros < m + bufferMicros());
            const long heard = heardAt(f.micros);
            if (stale || heard < 0) continue;
            largest = std::max(largest, std::fabs(f.time - static_cast<double>(heard) / kRate));
        }
        return largest;
    }

    void TearDown() override {
        ClockProbe::frameMicros = 0;
        EngineTest::TearDown();
    }
    void SetUp() override {
        EngineTest::SetUp();
        // The clock says when a key is seen: after the frame's pump.
        quenda::seams::scriptKeys([this](int vk, uint32_t pump) {
            const bool isDown = down(vk, pump);
            if (isDown && vk != VK_ESCAPE && (moves.empty() || moves.back() != quenda::TickMicros())) {
                moves.push_back(quenda::TickMicros());
            }
            return isDown;
        });
    }

    struct Held {
        int vk;
        uint32_t from, to;
    };
    std::vector<Held> held;
    std::vector<uint64_t> moves;  // when the show was moved
    uint32_t firstPump = 0;
    TempDir dir;
    std::unique_ptr<Vestara> player;
    XSoundTrackResource* music = nullptr;
};

TEST_F(ShowClockTest, ShowTimeIsTheMusicHeardWhateverPaceTheOutputKeeps) {
    for (const double speed : {0.9, 1.0, 1.1}) {
        SCOPED_TRACE(speed);
        play(speed, 65, 60);
        ASSERT_GT(frames().size(), 3000u);
        EXPECT_EQ(frames().front().time, 0.0) << "the show waits for the music to be heard";
        EXPECT_LT(largestGap(), kFrame);
        EXPECT_GT(frames().back().time, 60 - 2 * kFrame);
        EXPECT_NEAR(lastMusicFrame(quenda::seams::pacedAudio().frames), 60 * kRate, 1)
            << "the music stops where the show ends";
    }
}

TEST_F(ShowClockTest, SeekingBothWaysMovesTheMusicWithTheShow) {
    // Ten frames of Right, then a hundred of Left that reach back past the start.
    hold(VK_RIGHT, 100, 110);
    hold(VK_LEFT, 200, 300);
    play(1.1, 30, 20);
    EXPECT_LT(largestGap(moves), kFrame);
    const double ahead = frames()[109].time - frames()[99].time;
    EXPECT_GE(ahead, 1.0) << "100 ms a frame";
    EXPECT_LT(ahead, 1.0 + 10 * kFrame);
    EXPECT_EQ(frames()[299].time, 0.0) << "seeking back stops at 0";
    EXPECT_GT(frames().back().time, 20 - 2 * kFrame);
    EXPECT_NEAR(lastMusicFrame(quenda::seams::pacedAudio().frames), 20 * kRate, 1);
}

// After the music, the ticks take over where it left off: frames go on in
// steps of the clock, with no jump.
TEST_F(ShowClockTest, MusicThatEndsBeforeTheShowHandsOverToTheTicks) {
    play(0.9, 5, 8);
    EXPECT_LT(largestGap(), kFrame);
    double largestStep = 0;
    for (size_t i = 1; i < frames().size(); ++i) {
        largestStep = std::max(largestStep, frames()[i].time - frames()[i - 1].time);
        ASSERT_GE(frames()[i].time, frames()[i - 1].time) << "frame " << i;
    }
    EXPECT_LT(largestStep, 0.0175) << "one frame of the clock is 16 ms";
    EXPECT_GT(frames().back().time, 8 - 2 * kFrame);
}

TEST_F(ShowClockTest, SeekingPastTheEndOfTheMusicGoesOnByTheTicks) {
    hold(VK_RIGHT, 100, 160);
    play(1.0, 5, 12);
    EXPECT_LT(largestGap(moves), kFrame);
    for (size_t i = 1; i < frames().size(); ++i) ASSERT_GE(frames()[i].time, frames()[i - 1].time) << "frame " << i;
    EXPECT_GT(frames().back().time, 12 - 2 * kFrame);
}

TEST_F(ShowClockTest, EscapeEndsTheShowInItsFrameAndSilencesTheMusic) {
    hold(VK_ESCAPE, 50, 1000);
    play(1.0, 10, 10);
    EXPECT_EQ(frames().size(), 51u) << "frames 0 to 50";
    EXPECT_FALSE(music->isPlaying());
    // Whatever the output takes from now on is silence.
    const size_t taken = quenda::seams::pacedAudio().frames.size();
    quenda::seams::advanceClock(200);
    quenda()->Audio()->FramesOut();
    const Frames& out = quenda::seams::pacedAudio().frames;
    ASSERT_GT(out.size(), taken);
    EXPECT_EQ(firstSound(out, taken / 2), out.size() / 2);
}

// SDL's disk driver writes each buffer as it takes it and then waits 8 ms:
// about three times real time, with the jitter of a real timer. The listener
// hears a buffer from when it is written until the next one is.
TEST_F(ShowClockTest, TheDiskDriversPaceDrivesTheShow) {
    DiskCapture disk(12);
    FileGrowth growth(disk.path());
    ClockProbe::frameMicros = 1000;
    playOnDevice(65, 60);
    // A write seen in two steps is one buffer.
    std::vector<FileGrowth::Step> writes;
    for (const FileGrowth::Step& step : growth.stop()) {
        if (!writes.empty() && step.micros - writes.back().micros < 1000) {
            writes.back().bytes = step.bytes;
        } else {
            writes.push_back(step);
        }
    }
    clearRegistries();
    player.reset();  // the driver closes its file
    const Frames out = disk.frames();

    ASSERT_GT(writes.size(), 2000u);
    const uint64_t buffer = 1024 * XAUDIO_FRAME_BYTES;
    // The usual time between two writes.
    std::vector<uint64_t> gaps;
    for (size_t i = 1; i < writes.size(); ++i) gaps.push_back(writes[i].micros - writes[i - 1].micros);
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    const double pace = static_cast<double>(gaps[gaps.size() / 2]);
    double largest = 0;
    size_t compared = 0, late = 0;
    for (const Frame& f : frames()) {
        auto next = std::upper_bound(writes.begin(), writes.end(), f.micros,
                                     [](uint64_t t, const FileGrowth::Step& s) { return t < s.micros; });
        if (next - writes.begin() < 2 || next == writes.end()) continue;
        const FileGrowth::Step &last = next[-1], &before = next[-2];
        // Where the watcher missed a write or saw it late (a busy machine held
        // it or the driver back), when the driver took the buffer is not known.
        const auto steady = [&](const FileGrowth::Step& a, const FileGrowth::Step& b) {
            const double took = static_cast<double>(b.micros - a.micros);
            return b.bytes - a.bytes == buffer && took > 0.8 * pace && took < 1.25 * pace;
        };
        if (!steady(before, last) || !steady(last, *next)) continue;
        const double played = static_cast<double>(f.micros - last.micros) / static_cast<double>(next->micros - last.micros);
        const long heard = rampFrame(out, static_cast<size_t>((before.bytes + played * buffer) / XAUDIO_FRAME_BYTES));
        if (heard < 0) continue;
        const double off = std::fabs(f.time - static_cast<double>(heard) / kRate);
        largest = std::max(largest, off);
        late += off >= kFrame;
        ++compared;
    }
    EXPECT_GT(compared, frames().size() / 4);
    EXPECT_NEAR(lastMusicFrame(out), 60 * kRate, 1) << "the music stops where the show ends";
    // A frame is stamped after its time is taken; a busy machine that holds
    // the thread between the two makes one frame look late that was not, so
    // one in a thousand may be.
    EXPECT_LE(late, compared / 1000) << "largest " << largest * 1000 << " ms";
    RecordProperty("largest_gap_ms", std::to_string(largest * 1000));
}

}  // namespace
