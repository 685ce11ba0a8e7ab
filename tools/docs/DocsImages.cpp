// Draws the picture of every documentation example that names one.
//
//   DocsImages <docs folder> <sample show folder> <out folder>
//
// writes <out folder>/<picture> for each example with "picture=...", drawn by
// FrameTool (beside this program) at the example's moment, and
// <out folder>/img/sample-strip.png, frames of the bundled show side by side
// for the README. With the docs folder as the out folder it renews the
// committed pictures.
#include <sys/wait.h>
#include <unistd.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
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

// The bundled show's frames in the README's strip, each a quarter of its size.
const char* const kStripMoments[] = {"3", "9", "15", "24", "33"};
const int kStripShrink = 4;

// Frames of `show` at kStripMoments, shrunk and put side by side in `target`.
bool drawStrip(const std::string& frameTool, const std::string& show, const fs::path& work, const fs::path& target) {
    std::vector<unsigned char> strip;
    int stripWidth = 0, height = 0;
    std::vector<std::vector<unsigned char>> frames;
    std::vector<int> widths;
    for (const char* moment : kStripMoments) {
        const std::string prefix = (work / "strip").string();
        if (run({frameTool, show, prefix, moment}) != 0) return false;
        int w = 0, h = 0, channels = 0;
        std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
            stbi_load((prefix + "-" + moment + ".png").c_str(), &w, &h, &channels, 3), stbi_image_free);
        if (!pixels) return false;
        const int sw = w / kStripShrink, sh = h / kStripShrink;
        std::vector<unsigned char> small(static_cast<size_t>(sw) * sh * 3);
        for (int y = 0; y < sh; ++y) {
            for (int x = 0; x < sw; ++x) {
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < kStripShrink; ++dy) {
                        for (int dx = 0; dx < kStripShrink; ++dx) {
                            sum += pixels.get()[((y * kStripShrink + dy) * w + x * kStripShrink + dx) * 3 + c];
                        }
                    }
                    small[(static_cast<size_t>(y) * sw + x) * 3 + c] =
                        static_cast<unsigned char>(sum / (kStripShrink * kStripShrink));
                }
            }
        }
        frames.push_back(std::move(small));
        widths.push_back(sw);
        stripWidth += sw;
        height = sh;
    }
    strip.assign(static_cast<size_t>(stripWidth) * height * 3, 0);
    int left = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        for (int y = 0; y < height; ++y) {
            std::copy_n(&frames[f][static_cast<size_t>(y) * widths[f] * 3], widths[f] * 3,
                        &strip[(static_cast<size_t>(y) * stripWidth + left) * 3]);
        }
        left += widths[f];
    }
    fs::create_directories(target.parent_path());
    return stbi_write_png(target.c_str(), stripWidth, height, 3, strip.data(), stripWidth * 3) != 0;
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
    fs::create_directories(work);
    const fs::path strip = out / "img" / "sample-strip.png";
    if (drawStrip(frameTool, fs::absolute(argv[2]).string(), work, strip)) {
        std::printf("%s\n", strip.c_str());
    } else {
        std::fprintf(stderr, "DocsImages: the strip of %s cannot be drawn\n", argv[2]);
        ++failures;
    }
    fs::remove_all(work);
    return failures ? 1 : 0;
}
