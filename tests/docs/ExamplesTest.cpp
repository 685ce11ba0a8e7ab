// Every complete example of the documentation, checked as an author checks a
// show, and the committed pictures against what the player draws now.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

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
    // Every picture an example names is drawn, and the README's strip.
    std::set<std::string> expected = {"img/sample-strip.png"};
    for (const DocExample& example : allExamples()) {
        if (!example.picture.empty()) expected.insert(example.picture);
    }
    std::set<std::string> drawn;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out.path())) {
        if (entry.is_regular_file()) drawn.insert(std::filesystem::relative(entry.path(), out.path()).string());
    }
    EXPECT_EQ(drawn, expected);
    for (const std::string& picture : drawn) {
        const Image committed = load(fixturePath("docs/" + picture));
        const Image now = load(out.file(picture));
        ASSERT_TRUE(committed.pixels) << "docs/" << picture << " is missing; run tools/docs-images";
        ASSERT_TRUE(now.pixels) << picture;
        ASSERT_EQ(committed.width, now.width) << picture;
        ASSERT_EQ(committed.height, now.height) << picture;
        // Drivers round edges and blends a little differently; a changed
        // drawing changes pixels by far more, and more of them.
        const size_t pixels = static_cast<size_t>(now.width) * now.height;
        size_t changed = 0;
        for (size_t p = 0; p < pixels; ++p) {
            int most = 0;
            for (size_t c = 0; c < 3; ++c) {
                most = std::max(most, std::abs(committed.pixels.get()[p * 3 + c] - now.pixels.get()[p * 3 + c]));
            }
            if (most > 32) ++changed;
        }
        EXPECT_LE(changed, pixels / 200) << changed << " pixels of docs/" << picture
                                           << " differs from what the player draws; if the change is meant, run "
                                              "tools/docs-images";
    }
}

}  // namespace
