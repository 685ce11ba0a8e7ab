#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A complete show script written in the documentation: a fenced block whose
// info string is "xml demo.zrk", with optional words "picture=img/NAME.png"
// and "at=SECONDS" (the moment the picture shows; default 1). It plays with
// the options of the last "xml options.xml" block above it in its file, else
// with kDocExampleOptions.
struct DocExample {
    std::string file;  // the Markdown file, as given
    int line = 0;      // the line of the opening fence
    std::string script;
    std::string picture;  // relative to the docs folder; empty without one
    std::string at = "1";
    std::string options;
    std::string where() const { return file + ":" + std::to_string(line); }
};

std::vector<DocExample> readDocExamples(const std::string& markdownFile);

// Every example of every .md file in `docsFolder`, in file-name order.
std::vector<DocExample> readAllDocExamples(const std::string& docsFolder);

// Makes `folder` a show playing `example`: its options and its script, with data/ and music/ linked to
// those of the bundled show in `sampleShow`.
void writeExampleShow(const DocExample& example, const std::string& folder, const std::string& sampleShow);

// The options of an example without options of its own: a small screen, so
// that pictures stay small.
extern const char* const kDocExampleOptions;

// Runs a program to its end, its output to /dev/null; its exit status, or -1.
int runQuietly(const std::vector<std::string>& args);

// Draws `example`'s picture to `target` with the frame tool, in a show made
// in `work` (which stays, for the caller to remove). False, with `error`,
// when the frame tool fails.
bool drawExample(const DocExample& example, const std::string& frameTool, const std::string& sampleShow,
                 const std::string& work, const std::string& target, std::string& error);

// The moments of the README's strips: the bundled show's and the showcase's,
// one from each of its scenes.
extern const std::vector<std::string> kSampleStripMoments;
extern const std::vector<std::string> kShowcaseStripMoments;

// Frames of `show` at `moments` side by side, shrunk, in `target` (in
// `work`, the frames). False when a frame cannot be drawn or read.
bool drawStrip(const std::string& frameTool, const std::string& show, const std::vector<std::string>& moments,
               const std::filesystem::path& work, const std::filesystem::path& target);
