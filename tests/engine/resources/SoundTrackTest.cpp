/*
 * Checks sound track resources from the script element down to the frames that reach the output.
 * The fixture writes a music file, loads a script naming it and hands back the track; the tests
 * then drive play, pause, setTime and stop on it. Results are judged in three ways: by the traced
 * engine calls, by the channel position under a fake clock, and by comparing captured output with
 * the decoded music. The trace is shared state, so tests clear it before the calls they want to
 * compare.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>

#include "Audio.h"
#include "ScriptTest.h"
#include "quenda/Seams.h"
#include "resources/XResourceManagerClass.h"
#include "resources/XSoundTrackResource.h"

namespace {

// Name and file are pasted in as they are, so neither may hold characters that XML reserves.
std::string soundTrack(const std::string& name, const std::string& file) {
    return "<SoundTrack><Name>" + name + "</Name><FileName>" + file + "</FileName></SoundTrack>";
}

class SoundTrackTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // 256u << 20 is 268435456 bytes, or 256 MiB. A stream keeps its whole file on this heap,
        // so it is set up before anything loads.
        quenda.Mem()->InitHeap(256u << 20, 0);
    }
    // Writes the file, unless `bytes` is null, and loads a script that names it.
    XSoundTrackResource* load(const std::string& file, const std::string& bytes) { return load(file, &bytes); }
    // The file is written with a slash but named in the script with a backslash, so every load
    // also exercises the path conversion. With null bytes nothing is written and the script names
    // a file that is not there.
    XSoundTrackResource* load(const std::string& file, const std::string* bytes) {
        if (bytes) dir.write("music/" + file, *bytes);
        loadScript("<ZRK><Resources>" + soundTrack("Music", "music\\" + file) + "</Resources></ZRK>");
        return tree.getXSoundTrack();
    }
    // The audio and file calls traced so far, and forgets them.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        // rfind with position 0 matches only at the start of the line, which makes it a prefix
        // test. Clearing afterwards also drops the lines that were filtered out.
        for (const std::string& line : quenda::seams::traceLines()) {
            if (line.rfind("CXAudio.", 0) == 0 || line.rfind("CXXfs.OpenFile", 0) == 0) out.push_back(line);
        }
        quenda::seams::clearTrace();
        return out;
    }
    // The position is counted in bytes, so the audio engine converts it. The track must have a
    // player.
    double seconds(XSoundTrackResource* track) {
        const XCHANNEL channel = track->getPlayer()->getChannel();
        return quenda.Audio()->ChannelBytes2Seconds(channel, quenda.Audio()->ChannelGetPosition(channel));
    }
    // Keeps the backslash of the script, because the traced OpenFile call shows the name before
    // its slashes are converted.
    std::string path(const std::string& file) const { return dir.path() + "/music\\" + file; }
};

TEST_F(SoundTrackTest, ReadsItsElementRemembersTheLastAndWritesWhatItRead) {
    dir.write("music/a.xm", sampleModule());
    loadScript("<ZRK><Resources>" + soundTrack("A", "music\\a.xm") + soundTrack("B", "music\\a.xm") +
               "</Resources></ZRK>");
    XResourceManagerClass* resources = tree.getXResourceManager();
    ASSERT_EQ(resources->size(), 2);
    // Resources are indexed in script order, and the tree's sound track is the last one read, here
    // B.
    EXPECT_EQ(tree.getXSoundTrack(), resources->getXResource(1u));
    XResource* first = resources->getXResource(0u);
    EXPECT_EQ(first->getType(), XRES_SOUNDTRACK);
    EXPECT_EQ(first->getTypeString(), "SOUNDTRACK");
    // A sound track has no engine handle; its state is reached through its player instead.
    EXPECT_EQ(first->getQuendaHandle(), 0u);
    EXPECT_NE(saveScript().find("\t<SoundTrack>\n\t\t<Name>A</Name>\n\t\t<FileName>music\\a.xm</FileName>\n"
                                "\t</SoundTrack>\n"),
              std::string::npos)
        << saveScript();
}

TEST_F(SoundTrackTest, AModuleLoadsAsModuleMusicAnythingElseIsReadAgainAsAStream) {
    const std::string module = sampleModule();
    const std::string ogg = oggFile(1);
    const std::string wav = soundFile(SF_FORMAT_WAV, 0.5);
    // The table holds references to the strings above, so those must be named variables that
    // outlive the loop.
    const struct {
        const char* file;
        const std::string& bytes;
        XMusicPlayer::Kind kind;
    } cases[] = {{"song.xm", module, XMusicPlayer::MODULE},
                 {"song.ogg", ogg, XMusicPlayer::STREAM},
                 {"song.wav", wav, XMusicPlayer::STREAM}};
    quenda::seams::enableTrace(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each round loads a track under the same name, "Music", so the previous one has to go
        // first.
        clearRegistries();
        quenda::seams::clearTrace();
        XSoundTrackResource* track = load(c.file, c.bytes);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->getPlayer()->getKind(), c.kind);
        EXPECT_NE(track->getPlayer()->getChannel(), 0u);
        // Every file is first tried as a module, whatever its extension. Only when that fails is
        // it opened a second time and given to StreamCreate, with the same byte count, so a stream
        // adds exactly two calls.
        std::vector<std::string> expected = {"CXAudio.Init(1, 44100, 4)", "CXAudio.SetVolume(100)",
                                             "CXXfs.OpenFile(" + path(c.file) + ")",
                                             "CXAudio.MusicLoad(" + std::to_string(c.bytes.size()) + ", 35844)"};
        if (c.kind == XMusicPlayer::STREAM) {
            expected.push_back("CXXfs.OpenFile(" + path(c.file) + ")");
            expected.push_back("CXAudio.StreamCreate(" + std::to_string(c.bytes.size()) + ", 0)");
        }
        EXPECT_EQ(calls(), expected);
    }
}

TEST_F(SoundTrackTest, AFileThatIsMissingOrNoMusicIsToldAndTheShowPlaysSilent) {
    const std::string notes = "These are notes, not music.\n", empty;
    // A null pointer means the file is never written, while a pointer to the empty string writes a
    // file of zero bytes. The two must give different messages.
    const struct {
        const char* file;
        const std::string* bytes;
        std::string told;
    } cases[] = {{"gone.ogg", nullptr, "the file does not exist"},
                 {"notes.txt", &notes, "neither a module nor a sound file"},
                 {"empty.xm", &empty, "neither a module nor a sound file"}};
    quenda::seams::enableTrace(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        clearRegistries();
        testing::internal::CaptureStderr();
        XSoundTrackResource* track = load(c.file, c.bytes);
        const std::string err = testing::internal::GetCapturedStderr();
        // The name as the engine reads it, with slashes.
        std::string read = path(c.file);
        // The message shows the converted name, unlike the trace, so the expected text is
        // converted too.
        std::replace(read.begin(), read.end(), '\\', '/');
        EXPECT_EQ(err.rfind("AUDIO: cannot load \"" + read + "\": " + c.told, 0), 0u) << err;
        // One line break means that the failure is told once, not once for each attempt to read
        // the file.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->getPlayer()->getKind(), XMusicPlayer::NONE);
        // Throws away the calls of the load, so that the list below starts at play.
        calls();
        track->play();
        track->setTime(3);
        track->stop();
        // The output is still started and stopped, but with no channel to act on, setTime makes no
        // audio call.
        EXPECT_EQ(calls(), (std::vector<std::string>{"CXAudio.Start()", "CXAudio.Stop()"}));
    }
}

TEST_F(SoundTrackTest, WithoutAPlayerNothingHappens) {
    // Built by hand and given only the engine, so no player was ever made. Every operation has to
    // cope with that and leave the audio alone.
    XSoundTrackResource track;
    track.setQuenda(&quenda);
    quenda::seams::enableTrace(true);
    track.play();
    track.setTime(2);
    track.pause();
    track.stop();
    track.unLoadResource();
    EXPECT_FALSE(track.isPlaying());
    EXPECT_TRUE(calls().empty());
}

// Without a sound card the music goes to the silent output, which keeps time
// by the engine's clock: positions can be checked to the frame.
TEST_F(SoundTrackTest, WithoutASoundCardTheMusicKeepsTimeSilently) {
    // Must exist before the load, since loading is what opens the output.
    NoSoundCard noCard;
    // The clock runs at 1000 ticks a second from 0, so advancing it by 1000 below is exactly one
    // second of music.
    quenda::seams::useFakeClock(1000, 0);
    quenda::seams::enableTrace(true);
    testing::internal::CaptureStderr();
    XSoundTrackResource* track = load("song.xm", sampleModule());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("AUDIO: no sound output (", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    const std::vector<std::string> init(calls());
    // The first attempt, the retry with other flags, and the fall back to device 0. Only these
    // three are compared, as the calls that load the file come after them.
    EXPECT_EQ(std::vector<std::string>(init.begin(), init.begin() + 3),
              (std::vector<std::string>{"CXAudio.Init(1, 44100, 4)", "CXAudio.Init(1, 44100, 0)",
                                        "CXAudio.Init(0, 44100, 0)"}));
    EXPECT_EQ(quenda.Audio()->GetDevice(), 0);
    const XCHANNEL channel = track->getPlayer()->getChannel();

    track->play();
    quenda::seams::advanceClock(1000);
    track->play();
    EXPECT_EQ(calls(), (std::vector<std::string>{"CXAudio.Start()", "CXAudio.ChannelPlay(" + std::to_string(channel) +
                                                                        ", 0)"}))
        << "a second play does nothing";
    // The clock moved 1000 ticks after the first play, and the second play did not restart the
    // music.
    EXPECT_DOUBLE_EQ(seconds(track), 1.0);

    track->pause();
    quenda::seams::advanceClock(1000);
    EXPECT_DOUBLE_EQ(seconds(track), 1.0) << "paused, it keeps its place";
    EXPECT_FALSE(track->isPlaying());

    track->play();
    quenda::seams::advanceClock(500);
    // The second spent paused does not count: 1.0 before the pause plus 0.5 since.
    EXPECT_DOUBLE_EQ(seconds(track), 1.5);

    // The time is absolute, not added to the 1.5 already reached, and seeking does not interrupt
    // playing.
    track->setTime(12.5f);
    EXPECT_DOUBLE_EQ(seconds(track), 12.5);
    EXPECT_TRUE(track->isPlaying());

    track->stop();
    // Moving the clock after stop shows that the position stays at 0 instead of running on.
    quenda::seams::advanceClock(500);
    EXPECT_DOUBLE_EQ(seconds(track), 0.0) << "stopped, it is back at the start";
    EXPECT_FALSE(track->isPlaying());
}

TEST_F(SoundTrackTest, UnloadingGivesTheStreamAndItsMemoryBack) {
    XSoundTrackResource* track = load("song.ogg", oggFile(1));
    // Kept aside before unloading, to ask about the channel once the track has let go of it.
    const XCHANNEL channel = track->getPlayer()->getChannel();
    EXPECT_EQ(quenda.Mem()->Blocks(), 1u) << "the stream holds the file";
    tree.getXResourceManager()->unLoadResources();
    EXPECT_EQ(quenda.Mem()->Blocks(), 0u);
    // Freeing a channel that no longer exists returns false, so this shows that unloading already
    // freed it.
    EXPECT_FALSE(quenda.Audio()->ChannelFree(channel)) << "the channel is gone";
}

// What a listener hears: pause holds the music, play goes on from there,
// stop goes back to the start.
TEST_F(SoundTrackTest, PauseHoldsTheMusicAndStopTakesItBackToTheStart) {
    const std::string ogg = oggFile(4);
    const Frames music = decodeStream(ogg);
    // Stands before the load, so that the capture is in place when the output is opened.
    DiskCapture capture;
    XSoundTrackResource* track = load("song.ogg", ogg);
    CXAudio* audio = quenda.Audio();
    // The silent output would leave nothing to compare, so the test ends here if that is what was
    // opened.
    ASSERT_EQ(audio->GetDevice(), 1);
    const XCHANNEL channel = track->getPlayer()->getChannel();

    // Each call takes effect at the frame noted with it; then some plays.
    auto at = [&](const std::function<void()>& call, double thenSeconds) {
        // The lock keeps the output from advancing between reading the frame count and making the
        // call, so the returned frame is exact. It is released before the wait, which needs the
        // output to move on.
        audio->Lock();
        const uint64_t frame = audio->FramesOut();
        call();
        audio->Unlock();
        EXPECT_TRUE(waitFor([&] { return audio->FramesOut() > frame + framesIn(thenSeconds); }));
        return static_cast<size_t>(frame);
    };
    const size_t played = at([&] { track->play(); }, 0.5);
    uint64_t pausedAt = 0;
    const size_t paused = at(
        [&] {
            track->pause();
            // Read under the same lock as the pause, so it can be compared with the position after
            // the wait.
            pausedAt = audio->ChannelGetPosition(channel);
        },
        0.3);
    EXPECT_EQ(audio->ChannelGetPosition(channel), pausedAt);
    const size_t resumed = at([&] { track->play(); }, 0.5);
    const size_t stopped = at(
        [&] {
            // Stop and play share one lock, so the music starts over at the very frame noted for
            // the stop.
            track->stop();
            EXPECT_EQ(audio->ChannelGetPosition(channel), 0u);
            track->play();
        },
        0.5);
    // Back to the silent output: the disk driver closes its file.
    audio->Init(0, 44100, 0);

    const Frames heard = capture.frames();
    // Finds how far the captured file is shifted against the engine's frame count. If play came at
    // frame 1000, sound is first heard at 1300 and the music itself begins with 50 silent frames,
    // the shift is 1300 - 1000 - 50 = 250. Frame 0 of the music is then at 1250 in the capture.
    const size_t origin = firstSound(heard, played) - played - firstSound(music);
    const size_t firstPart = paused - played;
    // Positions are in bytes, the noted frames are not, hence the factor.
    EXPECT_EQ(pausedAt, firstPart * XAUDIO_FRAME_BYTES);
    EXPECT_TRUE(slice(heard, origin + played, firstPart) == slice(music, 0, firstPart));
    // firstSound gives the length of the slice when it finds no sound, so equality means silence
    // throughout.
    EXPECT_EQ(firstSound(slice(heard, origin + paused, resumed - paused)), resumed - paused) << "silent while paused";
    // The music continues at frame firstPart; the time spent paused is not skipped.
    EXPECT_TRUE(slice(heard, origin + resumed, stopped - resumed) == slice(music, firstPart, stopped - resumed))
        << "play goes on where pause held it";
    // Compares 0.4 of the 0.5 seconds waited for, which leaves a margin at the end of the capture.
    EXPECT_TRUE(slice(heard, origin + stopped, framesIn(0.4)) == slice(music, 0, framesIn(0.4)))
        << "after stop, play starts over";
}

}  // namespace
