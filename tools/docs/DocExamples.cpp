/*
 * Turns the example scripts in Markdown documentation into playable show folders and pictures. The
 * reading functions collect the fenced blocks into DocExample values; drawExample writes one out
 * as a show, runs the frame tool on it as a child process and copies the resulting PNG to its
 * target. drawStrip runs the same tool once per moment, then averages the frames down and joins
 * them side by side in memory. Both go through runQuietly, which keeps the child's standard output
 * away and passes its complaints on.
 */
#include "DocExamples.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace scope would be private to its source file.
const char* const kDocExampleOptions =
    "<Options>\n"
    "\t<Screen>\n"
    "\t\t<Width>240</Width>\n"
    "\t\t<Height>135</Height>\n"
    "\t\t<ClearColor>1f1f1f</ClearColor>\n"
    "\t\t<Title>Example</Title>\n"
    "\t</Screen>\n"
    "</Options>\n";

namespace {

// The bundled show's frames in the README's strip, each a quarter of its size.
const int kStripShrink = 4;

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Searching backwards from position 0 can match nowhere else, so the rest of the text is never
// scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// Goes through the file once, line by line, in one of four states: in an example, in an options
// block, in another fence, or in plain text. A file that cannot be opened gives an empty list, and
// an example whose fence is never closed keeps everything up to the end of the file.
std::vector<DocExample> readDocExamples(const std::string& markdownFile) {
    std::ifstream in(markdownFile);
    std::vector<DocExample> examples;
    std::string line;
    int number = 0;
    // Points into the vector, where a push_back may move the elements. That is harmless here
    // because a new example is added only while this is null.
    DocExample* open = nullptr;
    std::string options = kDocExampleOptions;
    std::string* openOptions = nullptr;
    bool inOtherFence = false;
    while (std::getline(in, line)) {
        ++number;
        if (open) {
            if (startsWith(line, "```")) {
                open = nullptr;
            } else {
                open->script += line + "\n";
            }
            continue;
        }
        if (openOptions) {
            if (startsWith(line, "```")) {
                openOptions = nullptr;
            } else {
                *openOptions += line + "\n";
            }
            continue;
        }
        if (!startsWith(line, "```")) continue;
        // The closing fence of an unrelated block must be used up here, or it would be taken for
        // an opening one and the states would be swapped from there on.
        if (inOtherFence) {
            inOtherFence = false;
            continue;
        }
        const std::vector<std::string> info = words(line.substr(3));
        if (info.size() == 2 && info[0] == "xml" && info[1] == "options.xml") {
            options.clear();
            openOptions = &options;
            continue;
        }
        if (info.size() < 2 || info[0] != "xml" || info[1] != "demo.zrk") {
            inOtherFence = true;
            continue;
        }
        DocExample example;
        example.file = markdownFile;
        example.line = number;
        // A copy taken at the opening fence, so an options block further down affects later
        // examples and not this one.
        example.options = options;
        // The words after the first two may come in either order, and a repeated one overrides the
        // earlier. "xml demo.zrk picture=img/a.png at=2.5" gives picture "img/a.png" and at "2.5".
        // A path cannot hold a space, since the words are split at white space.
        for (size_t i = 2; i < info.size(); ++i) {
            if (startsWith(info[i], "picture=")) example.picture = info[i].substr(8);
            if (startsWith(info[i], "at=")) example.at = info[i].substr(3);
        }
        examples.push_back(example);
        open = &examples.back();
    }
    return examples;
}

std::vector<DocExample> readAllDocExamples(const std::string& docsFolder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(docsFolder)) {
        if (entry.path().extension() == ".md") files.push_back(entry.path().string());
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    std::vector<DocExample> all;
    for (const std::string& f : files) {
        std::vector<DocExample> some = readDocExamples(f);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

void writeExampleShow(const DocExample& example, const std::string& folder, const std::string& sampleShow) {
    fs::create_directories(folder + "/script");
    // An options block with nothing in it leaves an empty string, which falls back to the defaults
    // too.
    std::ofstream(folder + "/options.xml") << (example.options.empty() ? kDocExampleOptions : example.options);
    std::ofstream(folder + "/script/demo.zrk") << example.script;
    // The sample's files are copied: a link that leads out of a show is not followed.
    for (const char* shared : {"data", "music"}) {
        const fs::path copy = fs::path(folder) / shared;
        // A folder already there is kept, so writing into the same show again renews its options
        // and script but not its data or music.
        if (!fs::exists(copy)) fs::copy(fs::path(sampleShow) / shared, copy, fs::copy_options::recursive);
    }
}

namespace {

// What the leak checker says when its own thread faults while it stops the
// program's threads at exit: a fault of the checker, not of the program.
const char* const kLeakCheckerFault = "LeakSanitizer has encountered a fatal error";

// Runs args[0], which must be a path because execv does not search PATH, with its error output in
// the file `errors`, emptied at each run. Gives the exit status, 127 when the redirection or the
// exec fails in the child, and -1 when there is no child or a signal ended it.
int runOnce(const std::vector<std::string>& args, const std::string& errors) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // What this process has yet to write must not be written by the child too.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The frame tool names each file it writes; only its complaints matter.
        if (!freopen("/dev/null", "w", stdout) || !freopen(errors.c_str(), "w", stderr)) _exit(127);
        // It draws offscreen: a display, where there is one, only brings the
        // desktop's services in, over which the leak checker has faulted at
        // the tool's exit.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Makes at most two runs: the second follows a failure whose error text holds the leak checker's
// message, and its status is final. The error file is named by process id, so calls within one
// process must not overlap.
int runQuietly(const std::vector<std::string>& args) {
    const fs::path errors = fs::temp_directory_path() / ("vestara-run-" + std::to_string(getpid()) + ".err");
    for (int attempt = 0;; ++attempt) {
        const int status = runOnce(args, errors.string());
        std::ifstream in(errors);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fputs(said.c_str(), stderr);
        if (status == 0 || attempt > 0 || said.find(kLeakCheckerFault) == std::string::npos) {
            fs::remove(errors);
            return status;
        }
        std::fprintf(stderr, "%s: the leak checker faulted; run again\n", args[0].c_str());
    }
}

bool drawExample(const DocExample& example, const std::string& frameTool, const std::string& sampleShow,
                 const std::string& work, const std::string& target, std::string& error) {
    writeExampleShow(example, work, sampleShow);
    const std::string prefix = (fs::absolute(work) / "frame").string();
    if (runQuietly({frameTool, work, prefix, example.at}) != 0) {
        error = "the frame tool failed";
        return false;
    }
    // The tool puts the moment into the file name exactly as it was passed, so "2.5" is found at
    // frame-2.5.png; this is why `at` stays text. The target's folder must already exist.
    fs::copy_file(prefix + "-" + example.at + ".png", target, fs::copy_options::overwrite_existing);
    return true;
}


const std::vector<std::string> kSampleStripMoments = {"3", "9", "15", "24", "33"};
const std::vector<std::string> kShowcaseStripMoments = {"5", "29.5", "38", "50", "74", "112"};

// Frames of `show` at `moments`, shrunk and put side by side in `target`.
bool drawStrip(const std::string& frameTool, const std::string& show, const std::vector<std::string>& moments,
               const fs::path& work, const fs::path& target) {
    std::vector<unsigned char> strip;
    int stripWidth = 0, height = 0;
    std::vector<std::vector<unsigned char>> frames;
    std::vector<int> widths;
    for (const std::string& moment : moments) {
        const std::string prefix = (work / "strip").string();
        if (runQuietly({frameTool, show, prefix, moment}) != 0) return false;
        int w = 0, h = 0, channels = 0;
        std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
            stbi_load((prefix + "-" + moment + ".png").c_str(), &w, &h, &channels, 3), stbi_image_free);
        if (!pixels) return false;
        // Whole division drops the rows and columns left over: a 240x135 frame becomes 60x33, and
        // its last three rows are not used.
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
        // The last frame sets the height of the strip, which relies on all frames of a show having
        // the same size.
        height = sh;
    }
    strip.assign(static_cast<size_t>(stripWidth) * height * 3, 0);
    int left = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        for (int y = 0; y < height; ++y) {
            // Rows are packed RGB without padding. With five frames 60 pixels wide a strip row
            // takes 900 bytes, and the third frame starts at pixel 120, byte 360 of each row.
            std::copy_n(&frames[f][static_cast<size_t>(y) * widths[f] * 3], widths[f] * 3,
                        &strip[(static_cast<size_t>(y) * stripWidth + left) * 3]);
        }
        left += widths[f];
    }
    fs::create_directories(target.parent_path());
    return stbi_write_png(target.c_str(), stripWidth, height, 3, strip.data(), stripWidth * 3) != 0;
}
