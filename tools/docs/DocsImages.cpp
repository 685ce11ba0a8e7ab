// Draws the picture of every documentation example that names one.
//
//   DocsImages <docs folder> <sample show folder> <out folder> [<showcase folder>]
//
// writes <out folder>/<picture> for each example with "picture=...", drawn by
// FrameTool (beside this program) at the example's moment,
// <out folder>/img/sample-strip.png, frames of the bundled show side by side,
// and with a showcase folder <out folder>/img/showcase-strip.png, the
// showcase's strip at the top of the README. With the docs folder as the out
// folder it renews the committed pictures.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DocExamples.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: DocsImages <docs folder> <sample show folder> <out folder> [<showcase folder>]\n");
        return 2;
    }
    const fs::path self = fs::canonical("/proc/self/exe");
    const std::string frameTool = (self.parent_path() / "FrameTool").string();
    const fs::path out = fs::absolute(argv[3]);
    const fs::path work = fs::temp_directory_path() / ("docs-images-" + std::to_string(getpid()));
    int failures = 0, made = 0;
    for (const DocExample& example : readAllDocExamples(argv[1])) {
        if (example.picture.empty()) continue;
        const fs::path target = out / example.picture;
        fs::create_directories(target.parent_path());
        std::string error;
        if (!drawExample(example, frameTool, argv[2], (work / std::to_string(made)).string(), target.string(), error)) {
            std::fprintf(stderr, "DocsImages: %s: %s\n", example.where().c_str(), error.c_str());
            ++failures;
            continue;
        }
        std::printf("%s\n", target.c_str());
        ++made;
    }
    fs::create_directories(work);
    struct Strip {
        const char* show;
        const std::vector<std::string>& moments;
        const char* picture;
    };
    std::vector<Strip> strips = {{argv[2], kSampleStripMoments, "sample-strip.png"}};
    if (argc == 5) strips.push_back({argv[4], kShowcaseStripMoments, "showcase-strip.png"});
    for (const Strip& s : strips) {
        const fs::path strip = out / "img" / s.picture;
        if (drawStrip(frameTool, fs::absolute(s.show).string(), s.moments, work, strip)) {
            std::printf("%s\n", strip.c_str());
        } else {
            std::fprintf(stderr, "DocsImages: the strip of %s cannot be drawn\n", s.show);
            ++failures;
        }
    }
    fs::remove_all(work);
    return failures ? 1 : 0;
}
