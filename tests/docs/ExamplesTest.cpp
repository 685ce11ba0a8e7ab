// Every complete example of the documentation, checked as an author checks a
// show, and the committed pictures against what the player draws now.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "DocExamples.h"
#include "Files.h"
#include "Pictures.h"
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
    std::string name =
        std::filesystem::path(info.param.file).filename().string() + "_" + std::to_string(info.param.line);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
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
    // The page in a browser is taken by tools/web-picture.
    std::set<std::string> named = {"img/sample-strip.png", "img/showcase-strip.png", "img/studio.png",
                                   "img/web-page.png"};
    for (const DocExample& e : examplesWithPictures()) named.insert(e.picture);
    for (const auto& entry : std::filesystem::directory_iterator(fixturePath("docs/img"))) {
        const std::string picture = "img/" + entry.path().filename().string();
        EXPECT_TRUE(named.count(picture)) << "docs/" << picture << " is drawn by no example";
    }
}

}  // namespace
