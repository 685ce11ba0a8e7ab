// Demo run as a user runs it: in a folder, with no display but SDL's
// offscreen driver, so no message box can wait for a click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Files.h"
#include "Process.h"
#include "Registries.h"

namespace {

const std::map<std::string, std::string> kNoDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

ProcessResult runDemo(const std::string& folder) { return runProgram(programPath("Demo"), {}, folder, kNoDisplay, 120); }

TEST(DemoProgram, WithoutOptionsItSaysSoAndFails) {
    TempDir dir;
    const ProcessResult r = runDemo(dir.path());
    EXPECT_EQ(r.signal, 0);
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(r.err, "Vestara Error: Script ZRK file doesn't exists\noptions.xml\n");
}

TEST(DemoProgram, PlaysTheBundledShowAndExitsCleanly) {
    const ProcessResult r = runDemo(fixturePath("shows/sample"));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err.find("AUDIO:"), std::string::npos) << "the show's music loads: " << r.err;
}

// The music drives the clock and stops where the show ends: the sound output
// (SDL's disk driver, writing what it plays) holds exactly as much music as
// the show is long, however long a frame takes.
TEST(DemoProgram, PlaysAsMuchMusicAsTheShowIsLong) {
    TempDir dir;
    std::filesystem::copy_file(fixturePath("shows/sample/options.xml"), dir.file("options.xml"));
    std::filesystem::create_directories(dir.file("music"));
    std::filesystem::copy_file(fixturePath("shows/sample/music/sample.xm"), dir.file("music/sample.xm"));
    dir.write("script/demo.zrk",
              "<ZRK><Resources><SoundTrack><Name>M</Name><FileName>music\\sample.xm</FileName></SoundTrack>"
              "</Resources><Effects><Effect><Name>E</Name><Resource>M</Resource></Effect></Effects>"
              "<Layers><Layer><Order>0</Order><Intervals><Interval><Start>0</Start><End>3</End><Effect>E</Effect>"
              "</Interval></Intervals></Layer></Layers></ZRK>");
    std::map<std::string, std::string> env = kNoDisplay;
    env["SDL_AUDIODRIVER"] = "disk";
    env["SDL_DISKAUDIOFILE"] = dir.file("out.raw");
    const ProcessResult r = runProgram(programPath("Demo"), {}, dir.path(), env, 120);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::string raw = readFile(dir.file("out.raw"));
    std::vector<float> out(raw.size() / sizeof(float));
    std::memcpy(out.data(), raw.data(), out.size() * sizeof(float));
    const auto sounds = [&](size_t i) { return out[2 * i] != 0.0f || out[2 * i + 1] != 0.0f; };
    size_t first = 0, last = out.size() / 2;
    while (first < last && !sounds(first)) ++first;
    while (last > first && !sounds(last - 1)) --last;
    // Within one buffer of the device's (1024 frames), counted in whole frames: a
    // run that ends a whole buffer late is still within it.
    const long played = static_cast<long>(last - first);
    EXPECT_LE(std::labs(played - 3 * 44100), 1024L) << played << " frames";
}

TEST(DemoProgram, AnUnknownElementEndsTheRunWithItsName) {
    TempDir dir;
    std::filesystem::copy_file(fixturePath("shows/sample/options.xml"), dir.file("options.xml"));
    dir.write("script/demo.zrk", "<ZRK><Constants><Integer><Name>N</Name><Value>3</Value></Integer></Constants></ZRK>");
    const ProcessResult r = runDemo(dir.path());
    EXPECT_EQ(r.signal, 0) << "the process must end, not crash";
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(r.err,
              "script/demo.zrk:1: error: unknown constant kind <Integer>\n"
              "Vestara Error: Unknown Type: the script has an element named \"Integer\", which is no known kind\n");
}

TEST(DemoProgram, AMissingScriptIsToldApartFromMissingOptions) {
    TempDir dir;
    std::filesystem::copy_file(fixturePath("shows/sample/options.xml"), dir.file("options.xml"));
    const ProcessResult r = runDemo(dir.path());
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(r.err, "Vestara Error: Script ZRK file doesn't exists\nscript/demo.zrk\n");
}

}  // namespace
