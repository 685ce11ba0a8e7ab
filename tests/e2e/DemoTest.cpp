// Demo run as a user runs it: in a folder, with no display but SDL's
// offscreen driver, so no message box can wait for a click.
#include <gtest/gtest.h>

#include <filesystem>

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

TEST(DemoProgram, AnUnknownElementEndsTheRunWithItsName) {
    TempDir dir;
    std::filesystem::copy_file(fixturePath("shows/sample/options.xml"), dir.file("options.xml"));
    dir.write("script/demo.zrk", "<ZRK><Constants><Integer><Name>N</Name><Value>3</Value></Integer></Constants></ZRK>");
    const ProcessResult r = runDemo(dir.path());
    EXPECT_EQ(r.signal, 0) << "the process must end, not crash";
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(r.err.rfind("Vestara Error: Unknown Type", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\"Integer\""), std::string::npos) << r.err;
}

TEST(DemoProgram, AMissingScriptIsToldApartFromMissingOptions) {
    TempDir dir;
    std::filesystem::copy_file(fixturePath("shows/sample/options.xml"), dir.file("options.xml"));
    const ProcessResult r = runDemo(dir.path());
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(r.err, "Vestara Error: Script ZRK file doesn't exists\nscript/demo.zrk\n");
}

}  // namespace
