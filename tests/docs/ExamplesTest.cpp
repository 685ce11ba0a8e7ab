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

// A failing example is named by its page and line.
void PrintTo(const DocExample& example, std::ostream* os) { *os << example.where(); }

namespace {

const std::map<std::string, std::string> kNoDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

std::vector<DocExample> allExamples() { return readAllDocExamples(fixturePath("docs")); }

std::vector<DocExample> examplesWithPictures() {
    std::vector<DocExample> some;
    for (const DocExample& e : allExamples()) {
        if (!e.picture.empty()) some.push_back(e);
    }
    return some;
}

// "script_md_120" for the example at docs/script.md:120.
std::string testName(const ::testing::TestParamInfo<DocExample>& info) {
    std::string name = std::filesystem::path(info.param.file).filename().string() + "_" +
                       std::to_string(info.param.line);
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

TEST(DocExamples, AreFoundInEveryPage) {
    // The tutorial and the reference hold dozens; few found means the reader broke.
    std::set<std::string> pages;
    for (const DocExample& e : allExamples()) pages.insert(std::filesystem::path(e.file).filename().string());
    EXPECT_TRUE(pages.count("script.md"));
    EXPECT_TRUE(pages.count("first-show.md"));
    EXPECT_GE(allExamples().size(), 40u);
}

class DocExampleScript : public ::testing::TestWithParam<DocExample> {};

TEST_P(DocExampleScript, ChecksWithoutErrorOrWarning) {
    const DocExample& example = GetParam();
    TempDir show;
    writeExampleShow(example, show.path(), fixturePath("shows/sample"));
    const ProcessResult r = runProgram(programPath("vestara"), {"check", show.path()}, "/", kNoDisplay, 120);
    EXPECT_EQ(r.exitStatus, 0) << example.where() << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find(": 0 errors, 0 warnings\n"), std::string::npos) << example.where() << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(Docs, DocExampleScript, ::testing::ValuesIn(allExamples()), testName);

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

// Drivers round edges and blends a little differently; a changed drawing
// changes pixels by far more, and more of them.
void expectSamePicture(const std::string& committedPath, const std::string& drawnPath, const std::string& what) {
    const Image committed = load(committedPath);
    const Image now = load(drawnPath);
    ASSERT_TRUE(committed.pixels) << committedPath << " is missing; run tools/docs-images";
    ASSERT_TRUE(now.pixels) << what << ": nothing drawn";
    ASSERT_EQ(committed.width, now.width) << what;
    ASSERT_EQ(committed.height, now.height) << what;
    const size_t pixels = static_cast<size_t>(now.width) * now.height;
    size_t changed = 0;
    for (size_t p = 0; p < pixels; ++p) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c) {
            most = std::max(most, std::abs(committed.pixels.get()[p * 3 + c] - now.pixels.get()[p * 3 + c]));
        }
        if (most > 48) ++changed;
    }
    EXPECT_LE(changed, pixels / 100) << what << ": " << changed << " pixels of " << committedPath
                                     << " differ from what the player draws; if the change is meant, run "
                                        "tools/docs-images";
}

class DocPicture : public ::testing::TestWithParam<DocExample> {};

TEST_P(DocPicture, ShowsWhatThePlayerDraws) {
    const DocExample& example = GetParam();
    TempDir work;
    std::string error;
    ASSERT_TRUE(drawExample(example, programPath("FrameTool"), fixturePath("shows/sample"), work.file("show"),
                            work.file("drawn.png"), error))
        << example.where() << ": " << error;
    expectSamePicture(fixturePath("docs/" + example.picture), work.file("drawn.png"), example.where());
}

INSTANTIATE_TEST_SUITE_P(Docs, DocPicture, ::testing::ValuesIn(examplesWithPictures()), testName);

void expectStrip(const char* show, const std::vector<std::string>& moments, const char* picture) {
    TempDir work;
    ASSERT_TRUE(drawStrip(programPath("FrameTool"), fixturePath(show), moments, work.path(), work.file("strip.png")))
        << show;
    expectSamePicture(fixturePath(picture), work.file("strip.png"), picture);
}

TEST(DocPictures, TheReadmeStripShowsTheBundledShow) {
    expectStrip("shows/sample", kSampleStripMoments, "docs/img/sample-strip.png");
}

// A frame from each of the showcase's scenes: also the test that they still
// look as they were made to.
TEST(DocPictures, TheReadmeStripShowsTheShowcase) {
    expectStrip("shows/showcase", kShowcaseStripMoments, "docs/img/showcase-strip.png");
}

TEST(DocPictures, EveryCommittedPictureBelongsToAnExample) {
    // A picture no example draws any more would go stale unnoticed.
    std::set<std::string> named = {"img/sample-strip.png", "img/showcase-strip.png"};
    for (const DocExample& e : examplesWithPictures()) named.insert(e.picture);
    for (const auto& entry : std::filesystem::directory_iterator(fixturePath("docs/img"))) {
        const std::string picture = "img/" + entry.path().filename().string();
        EXPECT_TRUE(named.count(picture)) << "docs/" << picture << " is drawn by no example";
    }
}

}  // namespace
