// The launcher's preview made by the frame tool, as a developer makes it.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Files.h"
#include "Process.h"
#include "Registries.h"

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

using Pixels = std::unique_ptr<stbi_uc, void (*)(void*)>;

Pixels loadRgb(const std::string& path, int& width, int& height) {
    int channels = 0;
    return Pixels(stbi_load(path.c_str(), &width, &height, &channels, 3), stbi_image_free);
}

// Peak signal-to-noise ratio of two pictures of one size, in dB.
double psnr(const stbi_uc* a, const stbi_uc* b, size_t bytes) {
    double sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    const double mse = sum / static_cast<double>(bytes);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The bundled show drawn at five moments, each as a run from the start shows
// it (the pulled torus, the explosion, the fade as they are after the frames
// before), against the frames FrameTool drew once it drew them so (saved as
// JPEG of quality 95, about 45 dB from what it wrote). In one run: each frame
// is the same whatever was drawn before it.
TEST(FrameToolFrames, TheBundledShowLooksAsItDid) {
    const std::vector<std::string> moments = {"8", "12.5", "21", "33", "38.5"};
    const struct {
        const char* antialiasing;
        double least;  // dB
    } cases[] = {{"FALSE", 35}, {"TRUE", 30}};  // antialiased by another method than then
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("antialiasing ") + c.antialiasing);
        TempDir show;
        std::string options = readFile(fixturePath("shows/sample/options.xml"));
        const size_t at = options.find("<Antialiasing>TRUE</Antialiasing>");
        ASSERT_NE(at, std::string::npos);
        options.replace(at, std::string("<Antialiasing>TRUE</Antialiasing>").size(),
                        std::string("<Antialiasing>") + c.antialiasing + "</Antialiasing>");
        show.write("options.xml", options);
        show.write("script/demo.zrk", readFile(fixturePath("shows/sample/script/demo.zrk")));
        for (const char* folder : {"data", "music"}) {
            // Copied: a link that leads out of the show is not followed.
            std::filesystem::copy(fixturePath(std::string("shows/sample/") + folder), show.file(folder),
                                  std::filesystem::copy_options::recursive);
        }
        std::vector<std::string> args = {show.path(), show.file("frame")};
        args.insert(args.end(), moments.begin(), moments.end());
        const ProcessResult r = runProgram(programPath("FrameTool"), args, show.path(), kNoDisplay, 240);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        for (const std::string& moment : moments) {
            int w = 0, h = 0, refW = 0, refH = 0;
            const Pixels frame = loadRgb(show.file("frame-" + moment + ".png"), w, h);
            const Pixels reference = loadRgb(fixturePath("tests/tools/frames/sample-" + moment + ".jpg"), refW, refH);
            ASSERT_TRUE(frame && reference) << moment;
            ASSERT_EQ(w, refW);
            ASSERT_EQ(h, refH);
            EXPECT_GT(psnr(frame.get(), reference.get(), static_cast<size_t>(w) * h * 3), c.least) << "at " << moment;
        }
    }
}

}  // namespace
