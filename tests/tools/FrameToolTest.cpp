// The launcher's preview made by the frame tool, as a developer makes it.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "Files.h"
#include "Process.h"

namespace {

const std::map<std::string, std::string> kNoDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};

TEST(FrameToolCapture, SavesTheFrameTheShowDrawsAsAJpeg) {
    TempDir show;
    show.write("options.xml",
               "<Options><Screen><Width>64</Width><Height>48</Height><ClearColor>3366cc</ClearColor></Screen></Options>");
    show.write("script/demo.zrk", "<ZRK></ZRK>");
    const ProcessResult r = runProgram(programPath("FrameTool"), {"--capture", show.path()}, show.path(), kNoDisplay, 120);
    ASSERT_EQ(r.exitStatus, 0) << r.err;

    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load(show.file("capture.jpg").c_str(), &width, &height, &channels, 3), stbi_image_free);
    ASSERT_TRUE(pixels) << "capture.jpg is no image";
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 48);
    for (int at : {0, 32 * 64 + 24, 64 * 48 - 1}) {
        EXPECT_NEAR(pixels.get()[at * 3 + 0], 0x33, 6);
        EXPECT_NEAR(pixels.get()[at * 3 + 1], 0x66, 6);
        EXPECT_NEAR(pixels.get()[at * 3 + 2], 0xcc, 6);
    }
}

TEST(FrameToolCapture, RefusesAMomentBeforeTheShow) {
    TempDir show;
    show.write("options.xml", "<Options><Screen><Width>64</Width><Height>48</Height></Screen></Options>");
    show.write("script/demo.zrk", "<ZRK></ZRK>");
    const ProcessResult r = runProgram(programPath("FrameTool"), {"--capture", show.path(), "-1"}, show.path(), kNoDisplay, 120);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "FrameTool: the moment -1 lies before the show\n");
    EXPECT_FALSE(std::ifstream(show.file("capture.jpg")).good());
}

}  // namespace
