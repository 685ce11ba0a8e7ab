// The show's side of the sync-tracker protocol against a small fake editor
// on 127.0.0.1: the greeting, the track requests, keys, seeks, pauses, saves,
// and a connection that breaks and comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "FakeSyncEditor.h"
#include "music/XTrackCurve.h"
#include "quenda/Report.h"
#include "sync/XSyncClient.h"

namespace {

std::string u32(uint32_t v) { return FakeEditor::u32(v); }
std::string getTrack(const std::string& name) { return FakeEditor::getTrack(name); }
std::string setKey(uint32_t track, uint32_t row, float value, uint8_t type) {
    return FakeEditor::setKey(track, row, value, type);
}

// Writes the three kinds of callback into one list, so a test can check their order across kinds
// and not just their number.
struct Heard : XSyncListener {
    void syncSeek(uint32_t row) override { said.push_back("seek " + std::to_string(row)); }
    void syncPause(bool paused) override { said.push_back(paused ? "pause" : "play"); }
    void syncSave() override { said.push_back("save"); }
    std::vector<std::string> said;
};

class SyncClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        quenda::setReportListener([this](const quenda::Report& r) {
            reports.push_back(r.tag + ": " + r.text);
            return true;
        });
        a.setName("camera:x");
        b.setName("flash");
        // A key from before the connection, so that a test can see the editor's greeting clear it.
        a.setKey(0, 5, XTRACK_STEP);
        // The position in this list is the track's number on the wire: camera:x is 0 and flash is
        // 1. The tracks are requested in the same order.
        client.setTracks({&a, &b});
    }
    // The listener captures this fixture, so it has to be gone before the fixture is destroyed.
    void TearDown() override { quenda::setReportListener(nullptr); }
    // Polls the client, the clock standing at `now`, until `done` holds.
    bool until(const std::function<bool()>& done, uint32_t now = 0) {
        // Gives up after 2000 polls, at least two seconds of real time. The client sees only
        // `now`, so this waiting never brings it closer to its next attempt to connect.
        for (int i = 0; i < 2000; ++i) {
            client.poll(now);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Up to the point where the show asked for its tracks.
    void connect(uint32_t now = 0) {
        // The order is fixed: the show greets first, the editor answers, and only then does the
        // show ask for its tracks. Each step is waited for because the bytes travel over a real
        // socket.
        ASSERT_TRUE(until([&] { return editor.accepted(); }, now));
        ASSERT_TRUE(until([&] { return editor.take("hello, synctracker!"); }, now));
        editor.send("hello, demo!");
        ASSERT_TRUE(until([&] { return editor.take(getTrack("camera:x") + getTrack("flash")); }, now));
        EXPECT_TRUE(client.connected());
    }

    // The editor and the listener come before the client because its initializer takes the
    // editor's port and a reference to the listener.
    FakeEditor editor;
    Heard heard;
    XSyncClient client{"127.0.0.1", editor.port(), heard};
    XTrackCurve a, b;
    std::vector<std::string> reports;
};

TEST_F(SyncClientTest, GreetsAsksForItsTracksInOrderAndTakesKeys) {
    connect();
    EXPECT_TRUE(a.getKeys().empty()) << "the editor's keys replace the show's";
    editor.send(setKey(1, 4, 2.5f, XTRACK_LINEAR) + setKey(0, 0, -1.0f, XTRACK_SMOOTH) + setKey(0, 8, 3.0f, 0));
    ASSERT_TRUE(until([&] { return a.getKeys().size() == 2 && b.getKeys().size() == 1; }));
    EXPECT_EQ(b.getKeys()[0].row, 4u);
    EXPECT_EQ(b.getKeys()[0].value, 2.5f);
    EXPECT_EQ(b.getKeys()[0].interpolation, XTRACK_LINEAR);
    EXPECT_EQ(a.getKeys()[0].interpolation, XTRACK_SMOOTH);
    // Delete a key; a track the show never asked for and a value that is no
    // number change nothing.
    editor.send(std::string(1, '\1') + u32(0) + u32(8) + setKey(7, 1, 1, 0) + setKey(1, 9, NAN, 0));
    ASSERT_TRUE(until([&] { return a.getKeys().size() == 1; }));
    EXPECT_EQ(b.getKeys().size(), 1u);
    // The connection is still the latest report, so the ignored messages were dropped without one
    // of their own.
    EXPECT_EQ(reports.back(),
              "SYNC: connected to the sync editor at 127.0.0.1:" + std::to_string(editor.port()) + ", 2 tracks");
}

TEST_F(SyncClientTest, FollowsSeeksPausesAndSavesAndTellsItsRow) {
    connect();
    // One message split across two sends still arrives whole.
    const std::string seek = std::string(1, '\3') + u32(96);
    // A seek is five bytes, the command and a four-byte row. Two of them arrive first, so the
    // client must hold them until the rest comes.
    editor.send(seek.substr(0, 2));
    client.poll(0);
    // Command 4 carries a flag, 1 for pause and 0 for play, and command 5 asks for a save. The
    // braces keep the zero byte, which would end a plain string literal.
    editor.send(seek.substr(2) + std::string{'\4', '\1'} + std::string{'\4', '\0'} + std::string(1, '\5'));
    ASSERT_TRUE(until([&] { return heard.said.size() == 4; }));
    EXPECT_EQ(heard.said, (std::vector<std::string>{"seek 96", "pause", "play", "save"}));
    // The show tells its row with command 3 too, the same bytes as a seek from the editor. Both
    // rows must go out, in order.
    client.sendRow(12);
    client.sendRow(13);
    ASSERT_TRUE(until([&] { return editor.take(std::string(1, '\3') + u32(12) + std::string(1, '\3') + u32(13)); }));
}

TEST_F(SyncClientTest, ABrokenConnectionIsTriedAgainEverySecond) {
    connect(1000);
    editor.hangUp();
    // The break is noticed with the clock at 1500, and the wait of a second counts from there:
    // 2499 is too early and 2500 is due.
    ASSERT_TRUE(until([&] { return !client.connected(); }, 1500));
    EXPECT_NE(reports.back().find("broke"), std::string::npos) << reports.back();
    // Not again before a second has passed...
    for (int i = 0; i < 50; ++i) client.poll(2499);
    EXPECT_FALSE(editor.accepted());
    // ...then it greets anew and asks for every track again.
    b.setKey(1, 1, 0);
    connect(2500);
    EXPECT_TRUE(b.getKeys().empty());
}

TEST_F(SyncClientTest, APeerThatIsNoEditorIsLeftAndTriedAgain) {
    ASSERT_TRUE(until([&] { return editor.accepted(); }));
    // The answer begins like the real greeting, so comparing only the first word would let it
    // through.
    editor.send("hello, world!");
    ASSERT_TRUE(until([&] { return reports.size() == 1; }));
    EXPECT_NE(reports[0].find("no sync editor"), std::string::npos) << reports[0];
    editor.hangUp();
    // The peer was left with the clock at 0, so the next attempt is due at 1000.
    connect(1000);
    // The length of an unknown command is unknown too, so the bytes after it could not be split
    // into messages. The client drops the connection.
    editor.send(std::string(1, '\x09'));  // no command of the protocol
    ASSERT_TRUE(until([&] { return !client.connected(); }, 1000));
}

TEST(SyncAddress, HostAndPortReadAsWrittenOrTheDefaults) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"", true, "127.0.0.1", 1338},    {"10.0.0.2:99", true, "10.0.0.2", 99},
        {"editor", true, "editor", 1338}, {":4000", true, "127.0.0.1", 4000},
        {"[::1]:5", true, "::1", 5},      {"[::1]", true, "::1", 1338},
        {"host:0", false, "", 0},         {"host:70000", false, "", 0},
        {"host:x", false, "", 0},         {"host:", false, "", 0},
        {"::1:5", false, "", 0},          {"[::1", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host, error;
        uint16_t port = 0;
        EXPECT_EQ(XSyncClient::parseAddress(c.text, host, port, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

}  // namespace
