// Draws the picture of every documentation example that names one.
//
//   DocsImages <docs folder> <sample show folder> <out folder>
//
// writes <out folder>/<picture> for each example with "picture=...", drawn by
// FrameTool (beside this program) at the example's moment. With the docs
// folder as the out folder it renews the committed pictures.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DocExamples.h"

namespace fs = std::filesystem;

namespace {

int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // FrameTool names each file it writes; only its complaints matter here.
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: DocsImages <docs folder> <sample show folder> <out folder>\n");
        return 2;
    }
    const fs::path self = fs::canonical("/proc/self/exe");
    const std::string frameTool = (self.parent_path() / "FrameTool").string();
    const fs::path out = fs::absolute(argv[3]);
    const fs::path work = fs::temp_directory_path() / ("docs-images-" + std::to_string(getpid()));
    int failures = 0, made = 0;
    for (const DocExample& example : readAllDocExamples(argv[1])) {
        if (example.picture.empty()) continue;
        const fs::path show = work / std::to_string(made);
        writeExampleShow(example, show.string(), argv[2]);
        const fs::path target = out / example.picture;
        fs::create_directories(target.parent_path());
        const std::string prefix = (show / "frame").string();
        if (run({frameTool, show.string(), prefix, example.at}) != 0) {
            std::fprintf(stderr, "DocsImages: %s: FrameTool failed\n", example.where().c_str());
            ++failures;
            continue;
        }
        fs::copy_file(prefix + "-" + example.at + ".png", target, fs::copy_options::overwrite_existing);
        std::printf("%s\n", target.c_str());
        ++made;
    }
    fs::remove_all(work);
    return failures ? 1 : 0;
}
