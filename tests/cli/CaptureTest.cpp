// `vestara capture` as a user runs it, on the bundled show, read back the way
// players read its files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sndfile.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include "Audio.h"
#include "Files.h"
#include "MediaReader.h"
#include "Process.h"
#include "quenda/CXAudio.h"
#include "quenda/CXMem.h"

namespace {

// Runs the vestara program as a child process in temporary folders and compares the files it
// leaves with references made another way: pictures drawn by `vestara frames` and music rendered
// in this process through CXAudio. Small helpers build the command line, list a folder and decode
// PNG and WAV files; the tests build on them to check frame times, the joining of pieces, the
// samples carried by a frame, video files, refusals and Ctrl-C. Output names are relative, so the
// temporary folder is passed as the working folder, and listing it afterwards shows whether
// anything extra was left.
const std::map<std::string, std::string> kNoDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
const int kFps = 10;  // few frames, each still a different picture of the show
const int kWait = 280;

std::string sampleShow() { return std::string(VESTARA_SOURCE_DIR) + "/shows/sample"; }

// Relative output names in `args` land under `cwd`, so a test that looks for its files passes its
// own temporary folder here.
ProcessResult vestara(const std::vector<std::string>& args, const std::string& cwd) {
    return runProgram(programPath("vestara"), args, cwd, kNoDisplay, kWait);
}

// Builds the arguments only; running them is left to vestara(). The rate is fixed at kFps, so
// tests that need another rate write their own list.
std::vector<std::string> capture(const std::string& out, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"capture", sampleShow(), out, "--fps", std::to_string(kFps)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// readdir promises no order, so the names are sorted; callers rely on that both to compare lists
// and to take numbered pictures in frame order. A folder that cannot be opened gives an empty
// list, the same as an empty one.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Asks for 4 channels whatever the file holds, so two pictures can be compared byte by byte. A
// file that cannot be decoded gives an empty vector, which differs from the pixels of a decoded
// picture.
std::vector<uint8_t> picture(const std::string& path, int& width, int& height) {
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.c_str(), &width, &height, &channels, 4),
                                                     stbi_image_free);
    if (!pixels) return {};
    return std::vector<uint8_t>(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 4);
}

// Returns interleaved floats, so a stereo file gives two per sample time. On failure the result is
// empty and `rate` keeps the value the caller gave it.
Frames wav(const std::string& path, int& rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return {};
    Frames frames(static_cast<size_t>(info.frames) * info.channels);
    // Counts frames, not single floats, which is why the buffer above is frames times channels: 2
    // s of stereo at 44100 is 88200 frames in 176400 floats.
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    rate = info.samplerate;
    return frames;
}

// The show's music rendered offline from its start, as the player loads it,
// a frame's samples at a time at `fps`: the module library rounds its floats
// after the lengths it is asked for.
Frames offlineMusic(double seconds, int fps) {
    // Sets up its heap in the constructor, so it is ready before `audio` takes its address; being
    // declared first, it also outlives `audio`.
    struct Heap : CXMem {
        Heap() { InitHeap(256u << 20, 0); }
    } mem;
    CXAudio audio(&mem);
    audio.SetOffline();
    audio.Init(0, XAUDIO_RATE, 0);
    audio.SetVolume(100);
    // Kept in a named string so that the bytes handed to MusicLoad stay valid until the function
    // returns.
    const std::string module = readFile(sampleShow() + "/music/sample.xm");
    const XCHANNEL music =
        audio.MusicLoad(module.data(), static_cast<uint32_t>(module.size()),
                        XAUDIO_LOOP | XAUDIO_MUSIC_RAMPS | XAUDIO_MUSIC_SURROUND | XAUDIO_MUSIC_POSRESET);
    audio.Start();
    // Playing begins before the first Render, so `out` starts with the start of the music.
    audio.ChannelPlay(music, false);
    Frames out(2 * framesIn(seconds));
    // `at` and `next` are sample times, two floats each. Every end is rounded from the start of
    // the show rather than from the last step, so rounding never adds up: at 48 fps the ends are
    // 919, 1838, 2756 and 3675, making steps of 919, 919, 918 and 919. The last step is cut at the
    // length asked for.
    for (long long k = 0, at = 0; at < static_cast<long long>(framesIn(seconds)); ++k) {
        const long long next = std::min(std::llround((k + 1) * 44100.0 / fps), static_cast<long long>(framesIn(seconds)));
        audio.Render(out.data() + 2 * at, static_cast<uint32_t>(next - at));
        at = next;
    }
    return out;
}

// Pictures of the show drawn at given times by `vestara frames`, the
// capture's reference.
class Reference {
public:
    // Draws all the times in one run. A failure is an EXPECT because gtest's ASSERT returns from
    // the function with a value, which a constructor does not allow.
    explicit Reference(const std::vector<int>& frames) {
        std::vector<std::string> args = {"frames", sampleShow(), dir_.file("at")};
        for (int k : frames) args.push_back(time(k));
        const ProcessResult r = vestara(args, dir_.path());
        EXPECT_EQ(r.exitStatus, 0) << r.err;
    }
    // Decodes from disk at each call; frame 7 is read from at-0.7.png. The frame must be one of
    // those given to the constructor, otherwise there is no such file and the result is empty.
    std::vector<uint8_t> at(int k) const {
        int width = 0, height = 0;
        return picture(dir_.file("at-" + time(k) + ".png"), width, height);
    }

private:
    // The text serves both as the argument and as part of the file name, so it must be spelled as
    // `vestara frames` spells it. %g drops needless zeros: frame 0 gives 0, frame 10 gives 1 and
    // frame 19 gives 1.9.
    static std::string time(int k) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(k) / kFps);
        return text;
    }
    // Holds the drawn pictures, so they can be read for as long as the Reference lives.
    TempDir dir_;
};

// These index the pictures of 2 s captures, so each must be below 2 * kFps = 20; 19 is the last
// frame.
const std::vector<int> kLooked = {0, 1, 7, 19};  // frames compared with the reference

TEST(CaptureTest, PicturesHoldEveryFrameAtItsTimeAndSegmentsJoinToTheWhole) {
    TempDir dir;
    // A capture refuses an output folder that does not exist, so the folders are made first.
    for (const char* folder : {"whole", "first", "second"}) mkdir(dir.file(folder).c_str(), 0755);
    const ProcessResult whole = vestara(capture("whole/%03d.png", {"--to", "2"}), dir.path());
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;
    const ProcessResult first = vestara(capture("first/%03d.png", {"--to", "1"}), dir.path());
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    const ProcessResult second = vestara(capture("second/%03d.png", {"--from", "1", "--to", "2"}), dir.path());
    ASSERT_EQ(second.exitStatus, 0) << second.err;

    std::vector<std::string> expected;
    // Pads to three digits as %03d does: 1000 + 7 is "1007", and without its first character
    // "007".
    for (int k = 0; k < 2 * kFps; ++k) expected.push_back(std::to_string(1000 + k).substr(1) + ".png");
    // Digits sort before letters, so the music comes last here as it does in the sorted listing.
    expected.push_back("music.wav");
    EXPECT_EQ(namesIn(dir.file("whole")), expected) << "nothing else, no temporary name left";

    const Reference reference(kLooked);
    ASSERT_NE(reference.at(0), reference.at(1)) << "neighbouring frames must differ for this test to see timing";
    for (int k : kLooked) {
        int width = 0, height = 0;
        const std::vector<uint8_t> pixels = picture(dir.file("whole/" + expected[k]), width, height);
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not 800 * 600
        // * 4 = 1920000 byte values.
        EXPECT_TRUE(pixels == reference.at(k)) << "frame " << k << " is not the show at " << k << " / fps";
    }

    int rate = 0;
    const Frames music = wav(dir.file("whole/music.wav"), rate);
    EXPECT_EQ(rate, 44100);
    // Has to stop the test on failure: the comparison below walks `offline` for as long as `music`
    // lasts, and `offline` has exactly this length.
    ASSERT_EQ(music.size(), 2 * framesIn(2.0));
    const Frames offline = offlineMusic(2.0, kFps);
    // Index of the first differing float, or the full size when there is none. Half of it is the
    // sample time, as left and right alternate.
    const size_t differs = std::mismatch(music.begin(), music.end(), offline.begin()).first - music.begin();
    EXPECT_EQ(differs, music.size()) << "the music is not the offline render from sample " << differs / 2;
    // The maximum of an empty range would be its end, which must not be read.
    ASSERT_GT(music.size(), 0u);
    EXPECT_GT(*std::max_element(music.begin(), music.end()), 0.05f) << "silence";

    // The pieces, each numbered from 0, hold exactly the whole's frames and samples.
    for (int k = 0; k < 2 * kFps; ++k) {
        // Frame 13 of the whole is the fourth picture of the second piece: 13 % 10 = 3, so
        // second/003.png is compared with whole/013.png.
        const std::string piece = (k < kFps ? "first/" : "second/") + expected[k % kFps];
        EXPECT_TRUE(readFile(dir.file(piece)) == readFile(dir.file("whole/" + expected[k]))) << piece;
    }
    Frames joined = wav(dir.file("first/music.wav"), rate);
    const Frames rest = wav(dir.file("second/music.wav"), rate);
    joined.insert(joined.end(), rest.begin(), rest.end());
    EXPECT_TRUE(joined == music) << "the pieces' music is not the whole's";

    // Not a terminal: a line now and then, and the summary last.
    const size_t last = whole.err.rfind('\n', whole.err.size() - 2) + 1;
    // The search starts at `last` and must return `last`, so the summary has to open the final
    // line; what follows it on that line is left open. `last` is found from two characters before
    // the end to step over the closing newline.
    EXPECT_EQ(whole.err.find("vestara: whole/%03d.png: 20 frames, 2 s of show from 0 s, 800x600 at 10 fps with music",
                             last),
              last)
        << whole.err;
    EXPECT_EQ(whole.err.find('\r'), std::string::npos) << "a bar where no one sees it";
    for (size_t at = 0; at < whole.err.size(); at = whole.err.find('\n', at) + 1) {
        EXPECT_EQ(whole.err.compare(at, 9, "vestara: "), 0) << whole.err;
    }
}

// Seams where what frames carry to the next matters: the blending a frame
// leaves, the torus pulled a little more each frame since 16 s, the
// explosion's pieces thrown at 26 s. A piece starts from what the frames
// before it leave, so the pieces are the whole, byte for byte.
TEST(CaptureTest, PiecesCutAnywhereJoinToTheWholeByteForByte) {
    // Seven seams make six pieces. At 10 fps each seam falls on a frame, 16.5 s on frame 165 for
    // instance, so no frame is shared or lost. The 240 pictures fit in three digits, which keeps
    // name order equal to frame order.
    const std::vector<std::string> seams = {"10", "11", "16.5", "20", "26.3", "31", "34"};
    TempDir dir;
    mkdir(dir.file("whole").c_str(), 0755);
    const ProcessResult whole = vestara(
        capture("whole/%03d.png", {"--from", seams.front(), "--to", seams.back(), "--size", "160x120"}), dir.path());
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;
    std::vector<std::string> joined;
    Frames music;
    for (size_t i = 0; i + 1 < seams.size(); ++i) {
        const std::string folder = "piece" + std::to_string(i);
        mkdir(dir.file(folder).c_str(), 0755);
        const ProcessResult piece = vestara(
            capture(folder + "/%03d.png", {"--from", seams[i], "--to", seams[i + 1], "--size", "160x120"}), dir.path());
        ASSERT_EQ(piece.exitStatus, 0) << piece.err;
        // Sorted names, taken piece after piece, put frame k of the whole at joined[k]; the music
        // is gathered separately below.
        for (const std::string& name : namesIn(dir.file(folder))) {
            if (name != "music.wav") joined.push_back(dir.file(folder + "/" + name));
        }
        int rate = 0;
        const Frames samples = wav(dir.file(folder + "/music.wav"), rate);
        music.insert(music.end(), samples.begin(), samples.end());
    }
    // Pictures are named by digits, so music.wav sorts to the end, where pop_back takes it off.
    std::vector<std::string> frames = namesIn(dir.file("whole"));
    frames.pop_back();  // music.wav
    // The loop indexes `joined` by the number of frames in the whole, so unequal counts must end
    // the test here.
    ASSERT_EQ(joined.size(), frames.size());
    for (size_t k = 0; k < frames.size(); ++k) {
        EXPECT_TRUE(readFile(joined[k]) == readFile(dir.file("whole/" + frames[k])))
            << joined[k] << " is not frame " << k << " of the whole";
    }
    int rate = 0;
    EXPECT_TRUE(music == wav(dir.file("whole/music.wav"), rate)) << "the pieces' music is not the whole's";
}

// A shader that feeds back on itself carries its picture from frame to
// frame: a piece starts from the picture the frames before it leave.
TEST(CaptureTest, PiecesOfAFeedbackShaderJoinToTheWhole) {
    TempDir dir;
    dir.write("show/options.xml", "<Options><Screen><Width>64</Width><Height>48</Height></Screen></Options>");
    // Channel0 set to self makes the shader read its own last picture. The interval lasts 2 s,
    // longer than the 1.5 s captured.
    dir.write("show/script/demo.zrk",
              "<ZRK><Resources><ShaderPlane><Name>trail</Name><FileName>shaders/trail.glsl</FileName>"
              "<Channel0>self</Channel0></ShaderPlane></Resources>"
              "<Effects><Effect><Name>E</Name><Resource>trail</Resource></Effect></Effects>"
              "<Layers><Layer><Order>0</Order><Intervals><Interval><Start>0</Start><End>2</End><Effect>E</Effect>"
              "</Interval></Intervals></Layer></Layers></ZRK>");
    // Each colour catches a different slip. Red grows by 0.01 a frame and wraps at 1, blue closes
    // in on 1 (from 0 it goes 0.1, 0.19, 0.271), and both depend on the picture before. Green is
    // the frame number, so a piece starting at 0.7 s must begin at 7 / 255 and not at 0.
    dir.write("show/shaders/trail.glsl",
              "void mainImage(out vec4 c, in vec2 p) {\n"
              "    vec4 last = texelFetch(iChannel0, ivec2(p), 0);\n"
              "    c = vec4(fract(last.r + 0.01 + p.x / 5000.0), float(iFrame) / 255.0, last.b * 0.9 + 0.1, 1.0);\n"
              "}\n");
    const std::string show = dir.file("show");
    auto run = [&](const std::string& out, const char* from, const char* to) {
        mkdir(dir.file(out).c_str(), 0755);
        return vestara({"capture", show, out + "/%03d.png", "--fps", "10", "--from", from, "--to", to}, dir.path());
    };
    ASSERT_EQ(run("whole", "0", "1.5").exitStatus, 0);
    ASSERT_EQ(run("second", "0.7", "1.5").exitStatus, 0);
    std::vector<std::string> pieces = namesIn(dir.file("second"));
    // The show names no music; removing by name works whether or not a music.wav was written.
    pieces.erase(std::remove(pieces.begin(), pieces.end(), "music.wav"), pieces.end());
    // The whole has frames 0 to 14 and the piece starts at frame 7, which leaves 15 - 7 = 8.
    ASSERT_EQ(pieces.size(), 8u);
    for (size_t k = 0; k < pieces.size(); ++k) {
        char whole[32];
        // Pieces are numbered from 0, so picture 000 of the piece is 007 of the whole.
        std::snprintf(whole, sizeof whole, "whole/%03zu.png", k + 7);
        EXPECT_TRUE(readFile(dir.file("second/" + pieces[k])) == readFile(dir.file(whole))) << pieces[k];
    }
    // If the shader drew a still picture, the comparisons above would hold without showing that
    // anything is carried over.
    EXPECT_FALSE(readFile(dir.file("whole/003.png")) == readFile(dir.file("whole/010.png"))) << "the trail moves";
}

// The audio of the show frame k is samples round(k * rate / fps) to
// round((k + 1) * rate / fps): at 7 fps frames carry 6300 samples, at 60 fps
// 735, and at 48 fps (918.75 a frame) the pieces still add up.
TEST(CaptureTest, EachFrameCarriesItsSamples) {
    struct Case {
        int fps;
        const char* from;
        const char* to;
        // Counted per channel, half the floats in the file. At 7 fps 1.5 s falls on frame 10.5, so
        // the last case holds frames 7 to 10, four times 6300.
        size_t samples;
    } cases[] = {{48, "0.25", "0.5", 11025}, {48, "0.27", "0.33", 2 * 919 + 918}, {7, "1", "1.5", 3 * 6300 + 6300}};
    // 0.27 s at 48 fps is frame 13 (0.2708 s) up to frame 16: samples 11944 to 14700.
    for (const Case& c : cases) {
        // Rendered at the rate of the case, since the floats depend on the lengths asked for. The
        // 2 s cover every case, the latest ending at 1.5 s.
        const Frames whole = offlineMusic(2.0, c.fps);
        TempDir dir;
        const ProcessResult r = runProgram(programPath("vestara"),
                                           {"capture", sampleShow(), "%d.png", "--fps", std::to_string(c.fps), "--from",
                                            c.from, "--to", c.to, "--size", "32x24"},
                                           dir.path(), kNoDisplay, kWait);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        int rate = 0;
        const Frames music = wav(dir.file("music.wav"), rate);
        // First frame at or after the start: 0.27 * 48 = 12.96 gives 13. The small subtraction
        // keeps a product that floating point leaves just above a whole number from being pushed
        // to the next frame.
        const double from = std::ceil(std::stod(c.from) * c.fps - 1e-6);
        const auto first = static_cast<size_t>(std::llround(from * 44100 / c.fps));
        EXPECT_EQ(music.size() / 2, c.samples) << c.fps << " fps from " << c.from;
        EXPECT_TRUE(music == slice(whole, first, music.size() / 2)) << c.fps << " fps from " << c.from;
    }
}

TEST(CaptureTest, VideoFilesHoldTheFramesAndTheMusic) {
    TempDir dir;
    const Frames music = offlineMusic(2.0, kFps);
    const Reference reference(kLooked);
    struct Case {
        // The file's extension picks the container, and with it the codec expected for the music.
        const char* out;
        const char* audioCodec;
    } cases[] = {{"show.mp4", "aac"}, {"show.mkv", "flac"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const ProcessResult r = vestara(capture(c.out, {"--to", "2"}), dir.path());
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        const Media media = readMedia(dir.file(c.out));
        EXPECT_EQ(media.videoCodec, "h264");
        EXPECT_EQ(media.audioCodec, c.audioCodec);
        EXPECT_EQ(media.width, 800);
        EXPECT_NEAR(media.fps, kFps, 1e-9);
        // Must hold before pictures are taken by index, the highest being 19.
        ASSERT_EQ(media.pictures.size(), 2u * kFps);
        // H.264 loses detail, so pictures are held to a likeness of at least 35 by psnr instead of
        // equal bytes.
        for (int k : kLooked) EXPECT_GE(psnr(media.pictures[k], reference.at(k)), 35) << "frame " << k;

        // The sample counts and offsets below are written for 44100 a second, so another rate ends
        // the test.
        ASSERT_EQ(media.soundRate, 44100);
        const long length = static_cast<long>(media.sound.size() / 2);
        // 2 s are 88200 samples. Codecs work in whole packets, so the length may be off by up to
        // one.
        EXPECT_LE(std::abs(length - 88200), media.soundPacket) << "the music's length";
        // Takes one second of sound from 0.5 s on and looks for it in the render around the same
        // place. A lag of 0 shows that the encoder's lead-in does not shift the music against the
        // pictures.
        const Match match = bestMatch(slice(media.sound, 22050, 44100), music, 22050, 2048);
        EXPECT_EQ(match.lag, 0);
        EXPECT_GT(match.score, 0.9);
        // FLAC stores whole numbers, so the floats come back rounded; 1e-4 leaves room for that, a
        // 16-bit step being 1 / 32768 or about 3e-5. The loop stops at the shorter of the two, as
        // lengths were only checked to within a packet.
        if (std::string(c.audioCodec) == "flac") {
            double worst = 0;
            for (size_t i = 0; i < std::min(media.sound.size(), music.size()); ++i) {
                worst = std::max(worst, static_cast<double>(std::fabs(media.sound[i] - music[i])));
            }
            EXPECT_LT(worst, 1e-4) << "lossless music differs";
        }
    }
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"show.mkv", "show.mp4"}));
}

// tools/capture-parallel: two pieces side by side, joined without encoding
// again, hold the whole capture's frames and music.
TEST(CaptureTest, PiecesCapturedInParallelJoinToTheWhole) {
    TempDir dir;
    // A copy, because the shared map is constant and the script also needs the path of the program
    // under test.
    std::map<std::string, std::string> env = kNoDisplay;
    env["VESTARA"] = programPath("vestara");
    for (const char* out : {"show.mkv", "show.mp4"}) {
        SCOPED_TRACE(out);
        const std::vector<std::string> options = {"--fps", std::to_string(kFps), "--to", "2", "--size", "160x120"};
        // The show, the output and the number of pieces, followed by the same options the single
        // capture gets.
        std::vector<std::string> args = {sampleShow(), std::string("joined-") + out, "2"};
        args.insert(args.end(), options.begin(), options.end());
        const ProcessResult joining =
            runProgram(std::string(VESTARA_SOURCE_DIR) + "/tools/capture-parallel", args, dir.path(), env, kWait);
        ASSERT_EQ(joining.exitStatus, 0) << joining.err;
        const ProcessResult whole = vestara(capture(out, {"--to", "2", "--size", "160x120"}), dir.path());
        ASSERT_EQ(whole.exitStatus, 0) << whole.err;

        const Media joined = readMedia(dir.file(std::string("joined-") + out));
        const Media expected = readMedia(dir.file(out));
        ASSERT_EQ(joined.pictures.size(), expected.pictures.size());
        for (size_t k = 0; k < joined.pictures.size(); ++k) {
            // The pieces are encoded apart from each other, so even equal frames may decode a
            // little differently from the whole's.
            EXPECT_GE(psnr(joined.pictures[k], expected.pictures[k]), 35) << "frame " << k;
        }
        if (joined.audioCodec == "flac") {
            EXPECT_TRUE(joined.sound == expected.sound) << "lossless music differs";
        } else {
            // The joined music is encoded once, not piece by piece with a
            // priming and a padded packet at every join.
            const long length = static_cast<long>(joined.sound.size() / 2);
            EXPECT_LE(std::abs(length - 88200), joined.soundPacket) << "the music's length";
            // Half a second from 1.25 s (55125 / 44100) lies wholly in the second piece, which
            // starts at 1 s. Extra or lost samples at the join would show as a lag.
            const Match match = bestMatch(slice(joined.sound, 55125, 22050), expected.sound, 55125, 2048);
            EXPECT_EQ(match.lag, 0) << "the second piece's music is not where the whole has it";
            EXPECT_GT(match.score, 0.9);
        }
    }
    // Only the four results remain, none of the pieces they were joined from.
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"joined-show.mkv", "joined-show.mp4", "show.mkv", "show.mp4"}));
}

// Bad input: one clear line, a non-zero status, nothing written.
TEST(CaptureTest, BadInputIsRefusedWithOneLineAndNoFile) {
    // A show with good options whose script leaves tags unclosed, so the refusal has to come from
    // reading the script.
    TempDir broken;
    broken.write("options.xml", "<Options><Screen><Width>64</Width><Height>48</Height></Screen></Options>");
    broken.write("script/demo.zrk", "<ZRK><Resources><Texture></ZRK>");
    struct Case {
        std::vector<std::string> args;
        const char* says;
        // 2 where the arguments themselves are wrong, 1 where a folder, a show or an existing file
        // stands in the way.
        int status;
    } cases[] = {
        {{"capture", sampleShow(), "nowhere/show.mp4"}, "there is no folder nowhere", 1},
        {{"capture", sampleShow(), "plain/show.mp4"}, "there is no folder plain", 1},  // plain is a file
        {{"capture", sampleShow(), "show.avi"}, "no kind of output vestara writes", 2},
        {{"capture", sampleShow(), "%d%d.png"}, "one %d", 2},
        {{"capture", sampleShow(), "show.mp4", "--fps", "0"}, "--fps 0", 2},
        {{"capture", sampleShow(), "show.mp4", "--from", "2", "--to", "1"}, "is not before --to", 2},
        {{"capture", sampleShow(), "show.mp4", "--from", "9999"}, "is not before the show's end", 2},
        {{"capture", "no-such-show", "show.mp4"}, "no-such-show", 1},
        {{"capture", broken.path(), "show.mp4"}, "demo.zrk", 1},
        {{"capture", sampleShow(), "taken.mp4"}, "taken.mp4: exists already; give --force to replace it", 1},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so that a file left by one cannot be blamed on the next.
        TempDir dir;
        dir.write("plain", "a file");
        dir.write("taken.mp4", "keep me");
        const ProcessResult r = vestara(c.args, dir.path());
        SCOPED_TRACE(c.args[2] + " " + (c.args.size() > 3 ? c.args[3] : ""));
        EXPECT_EQ(r.exitStatus, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Said by the command, or of the show where the show is at fault.
        EXPECT_TRUE(r.err.rfind("vestara: ", 0) == 0 || r.err.find(": error: ") != std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The same two names as before the run; together with the content checked below, this
        // shows that the folder is unchanged.
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"plain", "taken.mp4"}));
        EXPECT_EQ(readFile(dir.file("taken.mp4")), "keep me");
    }
}

TEST(CaptureTest, ForceReplacesAnExistingFile) {
    TempDir dir;
    dir.write("taken.mp4", "old");
    const ProcessResult r =
        vestara(capture("taken.mp4", {"--to", "0.5", "--size", "64x48", "--force"}), dir.path());
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // Half a second at 10 fps is 5 pictures. Decoding them also shows that the old text is gone.
    EXPECT_EQ(readMedia(dir.file("taken.mp4")).pictures.size(), static_cast<size_t>(kFps / 2));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"taken.mp4"});
}

// The file grows under a temporary name; Ctrl-C stops it and leaves nothing.
TEST(CaptureTest, CtrlCLeavesNoFile) {
    for (const char* out : {"show.mp4", "%04d.png"}) {
        SCOPED_TRACE(out);
        TempDir dir;
        // At 1000 fps and without --to there are many thousands of frames to draw, so the capture
        // is still busy when the signal arrives.
        RunningProgram program(programPath("vestara"),
                               {"capture", sampleShow(), out, "--fps", "1000", "--size", "320x240"}, dir.path(),
                               kNoDisplay);
        bool partial = false;
        // Up to 1200 looks 50 ms apart, about a minute, ending early when a temporary name appears
        // or the program stops.
        for (int i = 0; i < 1200 && program.running() && !partial; ++i) {
            for (const std::string& name : namesIn(dir.path())) partial |= name.find(".part-") != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(partial) << "no temporary file seen: " << program.errorsSoFar();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // some frames in it
        // The signal only tests an interruption if the capture has not ended by itself.
        ASSERT_TRUE(program.running()) << program.errorsSoFar();
        kill(program.pid(), SIGINT);
        const ProcessResult r = program.wait(kWait);
        // 128 + 2 = 130, the status shells use for a program ended by Ctrl-C.
        EXPECT_EQ(r.exitStatus, 128 + SIGINT) << r.err;
        EXPECT_NE(r.err.find("stopped: " + std::string(out) + " was not written"), std::string::npos) << r.err;
        EXPECT_TRUE(namesIn(dir.path()).empty());
    }
}

}  // namespace
