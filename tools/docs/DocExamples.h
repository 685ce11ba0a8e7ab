#pragma once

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
