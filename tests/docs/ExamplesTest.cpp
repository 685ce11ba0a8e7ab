// Every complete example of the documentation, checked as an author checks a
// show, and the committed pictures against what the player draws now.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "DocExamples.h"
#include "Files.h"
#include "Process.h"
#include "Registries.h"

namespace {

const std::map<std::string, std::string> kNoDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

std::vector<DocExample> allExamples() { return readAllDocExamples(fixturePath("docs")); }

TEST(DocExamples, EveryExampleChecksWithoutErrorOrWarning) {
    const std::vector<DocExample> examples = allExamples();
    // The tutorial and the reference hold dozens; none found means the reader broke.
    ASSERT_GE(examples.size(), 20u);
    for (const DocExample& example : examples) {
        TempDir show;
        writeExampleShow(example, show.path(), fixturePath("shows/sample"));
        const ProcessResult r = runProgram(programPath("vestara"), {"check", show.path()}, "/", kNoDisplay, 120);
        EXPECT_EQ(r.exitStatus, 0) << example.where() << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(": 0 errors, 0 warnings\n"), std::string::npos) << example.where() << "\n" << r.out;
    }
}

struct Image {
    int width = 0, height = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

Image load(const std::string& path) {
    Image image;
    int channels = 0;
    image.pixels.reset(stbi_load(path.c_str(), &image.width, &image.height, &channels, 3));
    return image;
}

TEST(DocExamples, CommittedPicturesShowWhatThePlayerDraws) {
    TempDir out;
    const ProcessResult r = runProgram(programPath("DocsImages"),
                                       {fixturePath("docs"), fixturePath("shows/sample"), out.path()}, "/", kNoDisplay,
                                       280);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    int compared = 0;
    for (const DocExample& example : allExamples()) {
        if (example.picture.empty()) continue;
        const Image committed = load(fixturePath("docs/" + example.picture));
        const Image drawn = load(out.file(example.picture));
        ASSERT_TRUE(committed.pixels) << example.where() << ": docs/" << example.picture
                                      << " is missing; run tools/docs-images";
        ASSERT_TRUE(drawn.pixels) << example.where();
        ASSERT_EQ(committed.width, drawn.width) << example.picture;
        ASSERT_EQ(committed.height, drawn.height) << example.picture;
        // Drivers round differently; a changed drawing moves far more than this.
        double difference = 0;
        const size_t bytes = static_cast<size_t>(drawn.width) * drawn.height * 3;
        for (size_t i = 0; i < bytes; ++i) difference += std::abs(committed.pixels.get()[i] - drawn.pixels.get()[i]);
        EXPECT_LT(difference / bytes, 2.0) << example.where() << ": docs/" << example.picture
                                           << " differs from the drawing; if the change is meant, run tools/docs-images";
        ++compared;
    }
    EXPECT_GE(compared, 1);
}

}  // namespace
