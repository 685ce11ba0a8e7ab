// Large and hostile files, made at run time (sparse or compressed where they
// are large), played and checked as a user runs the programs, each under a
// limit of its address space as ulimit -v sets one: a file is judged by its
// size before it is read, an image takes the memory of what is drawn, and
// running out of memory ends in one line and an exit status, never a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "Files.h"
#include "Process.h"

namespace {

// Under AddressSanitizer the address space cannot be bounded: its shadow
// takes terabytes of it. Peak memory is measured the same.
#if defined(__SANITIZE_ADDRESS__)
const bool kBoundable = false;
#else
const bool kBoundable = true;
#endif

const uint64_t kMB = 1ull << 20;
const uint64_t kGB = 1ull << 30;
// What AddressSanitizer itself holds at the peak: the shadow of every
// library loaded (the GL driver's among them) and a quarantine of freed
// blocks. A read of the gigabytes a file declares still shows above it.
const uint64_t kSanitizerMemory = kBoundable ? 0 : 300 * kMB;

// The software GL driver starts a drawing thread for every processor it sees,
// each with address space of its own: on a machine of many processors that
// alone outgrows the bound. The bound is for what the player reads.
const std::map<std::string, std::string> kNoDisplay = {{"DISPLAY", ""},
                                                       {"WAYLAND_DISPLAY", ""},
                                                       {"SDL_VIDEODRIVER", "offscreen"},
                                                       {"SDL_AUDIODRIVER", "dummy"},
                                                       {"LP_NUM_THREADS", "2"}};

const char* const kOptions =
    "<Options><Screen><FullScreen>FALSE</FullScreen><Width>160</Width><Height>120</Height></Screen></Options>";

std::string options(const std::string& packFile = "") {
    if (packFile.empty()) return kOptions;
    return "<Options><Screen><FullScreen>FALSE</FullScreen><Width>160</Width><Height>120</Height></Screen>"
           "<XFsf><Init>8</Init><PackWyx>" +
           packFile + "</PackWyx></XFsf></Options>";
}

// A script of these textures and a plane shown for a fifth of a second.
std::string script(const std::vector<std::string>& textures, const std::string& end = "0.2") {
    std::string resources;
    for (size_t i = 0; i < textures.size(); ++i) {
        resources += "<Texture><Name>t" + std::to_string(i) + "</Name><FileName>" + textures[i] +
                     "</FileName></Texture>";
    }
    return "<ZRK><Resources>" + resources +
           "<Plane2D><Name>p</Name><Width>16</Width><Height>16</Height><UpLeftCorner>0,0</UpLeftCorner>"
           "</Plane2D></Resources><Effects><Effect><Name>e</Name><Resource>p</Resource>"
           "</Effect></Effects><Layers><Layer><Intervals><Interval><Start>0</Start><End>" +
           end + "</End><Effect>e</Effect></Interval></Intervals></Layer></Layers></ZRK>";
}

// A zip entry of 1 GB of zeros, about a megabyte deflated.
void addGigabyteOfZeros(ZipWriter& zip, const std::string& name) {
    uint32_t crc = 0;
    const std::string data = deflatedZeros(kGB, crc);
    zip.addRaw(name, 8, data, crc, kGB);
}

void folderShow(const TempDir& dir, const std::string& zrk, const std::string& opts = kOptions) {
    dir.write("show/options.xml", opts);
    dir.write("show/script/demo.zrk", zrk);
}

struct ProgramRun {
    const char* program;  // "Demo" runs in the show's folder; "vestara" is given the show
    std::vector<std::string> args;  // "@" stands for the show, "%" for a place to write to
    uint64_t limit;                 // of the address space
    int exitStatus;
    std::string says;  // on stderr or stdout; "@" stands for the show
    // Of the peak memory; 0 where what is loaded needs more than the limit
    // (which only a bounded address space shows).
    uint64_t bound;
};

struct BoundedCase {
    const char* name;
    // Writes the show into the folder: "show" (a folder) or "show.zip".
    std::function<void(const TempDir&)> make;
    const char* show;
    std::vector<ProgramRun> runs;
};

const std::string kTooLarge = "it is 1024 MB, more than the 64 MB a document may be";

std::vector<BoundedCase> cases() {
    return {
        {"a 1 GB entry of zeros as the script",
         [](const TempDir& d) {
             ZipWriter zip;
             zip.add("options.xml", kOptions);
             addGigabyteOfZeros(zip, "script/demo.zrk");
             zip.save(d.file("show.zip"));
         },
         "show.zip",
         {{"vestara", {"check", "@"}, 2 * kGB, 1, "show.zip:script/demo.zrk:0: error: cannot be read: " + kTooLarge,
           300 * kMB},
          {"vestara", {"frames", "@", "%", "0.1"}, 2 * kGB, 1, "show.zip:script/demo.zrk:0: error: cannot be read: " + kTooLarge,
           300 * kMB}}},
        {"a 1 GB entry of zeros as the options",
         [](const TempDir& d) {
             ZipWriter zip;
             zip.add("script/demo.zrk", script({}));
             addGigabyteOfZeros(zip, "options.xml");
             zip.save(d.file("show.zip"));
         },
         "show.zip",
         {{"vestara", {"check", "@"}, 2 * kGB, 1, "vestara: @:options.xml: cannot be read: " + kTooLarge, 300 * kMB},
          {"vestara", {"frames", "@", "%", "0.1"}, 2 * kGB, 1, "vestara: @:options.xml: cannot be read: " + kTooLarge,
           300 * kMB}}},
        {"a 1 GB entry of zeros as a texture, in a packed show and in a show's archive",
         [](const TempDir& d) {
             ZipWriter zip;
             zip.add("options.xml", kOptions);
             zip.add("script/demo.zrk", script({"data/zeros.png"}));
             addGigabyteOfZeros(zip, "data/zeros.png");
             zip.save(d.file("show.zip"));
             ZipWriter data;
             addGigabyteOfZeros(data, "data/zeros.png");
             data.save(d.file("show/data.zip"));
             folderShow(d, script({"data/zeros.png"}), options("data.zip"));
         },
         "show.zip",
         {{"vestara", {"check", "@"}, 2 * kGB, 1,
           "TEXTURE: cannot load \"data/zeros.png\": it is 1024 MB, more than the 256 MB an image may be", 300 * kMB},
          {"Demo", {}, 2 * kGB, 0,
           "TEXTURE: cannot load \"data/zeros.png\": it is 1024 MB, more than the 256 MB an image may be", 300 * kMB}}},
        {"a 2 GB sparse script",
         [](const TempDir& d) {
             folderShow(d, "");
             sparseFile(d.file("show/script/demo.zrk"), 2 * kGB);
         },
         "show",
         {{"vestara", {"check", "@"}, 3 * kGB, 1, "it is 2048 MB, more than the 64 MB a document may be", 300 * kMB},
          {"vestara", {"frames", "@", "%", "0.1"}, 3 * kGB, 1, "it is 2048 MB, more than the 64 MB", 300 * kMB},
          {"Demo", {}, 3 * kGB, 255, "script/demo.zrk:0: error: it is 2048 MB, more than the 64 MB a document may be",
           300 * kMB}}},
        {"a 200 MB script",
         [](const TempDir& d) {
             folderShow(d, "");
             sparseFile(d.file("show/script/demo.zrk"), 200 * kMB);
         },
         "show",
         {{"vestara", {"check", "@"}, 2 * kGB, 1, "it is 200 MB, more than the 64 MB a document may be", 300 * kMB}}},
        {"a 3 GB sparse texture",
         [](const TempDir& d) {
             folderShow(d, script({"data/big.png"}));
             sparseFile(d.file("show/data/big.png"), 3 * kGB);
         },
         "show",
         {{"Demo", {}, 2 * kGB, 0, "TEXTURE: cannot load \"data/big.png\": it is 3072 MB, more than the 256 MB",
           300 * kMB},
          {"vestara", {"frames", "@", "%", "0.1"}, 2 * kGB, 0, "it is 3072 MB, more than the 256 MB an image", 300 * kMB}}},
        {"a 16384 x 16384 PNG",
         [](const TempDir& d) {
             folderShow(d, script({"data/big.png"}));
             d.write("show/data/big.png", blackPng(16384, 16384));
         },
         "show",
         {{"Demo", {}, 2 * kGB, 0, "is 16384x16384 pixels, more than 8192x8192 pixels", 600 * kMB},
          {"vestara", {"frames", "@", "%", "0.1"}, 2 * kGB, 0, "it is drawn at 8192x8192", 600 * kMB}}},
        {"a packed show of 100,000 entries",
         [](const TempDir& d) {
             ZipWriter zip(true);
             zip.add("options.xml", kOptions);
             zip.add("script/demo.zrk", script({}));
             for (int i = 0; i < 100000; ++i) zip.add("extra/e" + std::to_string(i) + ".txt", "x");
             zip.save(d.file("show.zip"));
         },
         "show.zip",
         {{"vestara", {"check", "@"}, 2 * kGB, 0, "show.zip: 0 errors, 0 warnings", 300 * kMB}}},
        {"more large pictures than the memory holds",
         [](const TempDir& d) {
             folderShow(d, script(std::vector<std::string>(12, "data/large.png")));
             d.write("show/data/large.png", blackPng(8192, 8192));
         },
         "show",
         {{"Demo", {}, 2 * kGB, 1, "Vestara Error: not enough memory to load script/demo.zrk", 0},
          {"vestara", {"check", "@"}, 2 * kGB, 1, "error: not enough memory to load @/script/demo.zrk", 0},
          {"vestara", {"frames", "@", "%", "0.1"}, 2 * kGB, 1, "error: not enough memory to load @/script/demo.zrk",
           0}}},
    };
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

void expectOrdinaryEnd(const ProcessResult& r, const std::string& what) {
    EXPECT_FALSE(r.timedOut) << what;
    EXPECT_EQ(r.signal, 0) << what << "\n" << r.err;
    for (const char* sanitizer : {"AddressSanitizer", "LeakSanitizer", "runtime error"}) {
        EXPECT_EQ(r.err.find(sanitizer), std::string::npos) << what << "\n" << r.err;
    }
}

TEST(BoundedInput, IsJudgedByItsSizeAndEndsInALineUnderTheMemoryBound) {
    for (const BoundedCase& c : cases()) {
        TempDir dir;
        std::filesystem::create_directories(dir.file("show/data"));
        c.make(dir);
        const std::string show = dir.file(c.show);
        for (const ProgramRun& run : c.runs) {
            if (run.bound == 0 && !kBoundable) continue;
            const bool demo = std::string(run.program) == "Demo";
            std::vector<std::string> args;
            for (const std::string& a : run.args) args.push_back(a == "@" ? show : a == "%" ? dir.file("shot") : a);
            const std::string what = std::string(c.name) + ", " + run.program + (args.empty() ? "" : " " + args[0]);
            const ProcessResult r = runProgram(programPath(run.program), args, demo ? dir.file("show") : dir.path(),
                                               kNoDisplay, 240, kBoundable ? run.limit : 0);
            expectOrdinaryEnd(r, what);
            EXPECT_EQ(r.exitStatus, run.exitStatus) << what << "\n" << r.err;
            const std::string says = replaced(run.says, "@", show);
            EXPECT_NE((r.err + r.out).find(says), std::string::npos) << what << ": no \"" << says << "\" in\n"
                                                                     << r.err << r.out;
            if (run.bound) {
                EXPECT_LT(r.peakBytes, run.bound + kSanitizerMemory)
                    << what << ": " << r.peakBytes / kMB << " MB at the peak";
            }
        }
    }
}

// Playing with --watch, the script is saved anew: the reload that does not
// fit keeps the show as it was, and the memory where it was.
TEST(BoundedInput, ASaveUnderWatchThatDoesNotFitKeepsTheShowAndTheMemory) {
    const struct {
        const char* name;
        std::function<void(const TempDir&)> save;
        const char* says;
        // The most the peak may grow by; 0 where what is loaded needs more
        // than the limit (which only a bounded address space shows).
        uint64_t growth;
    } saves[] = {
        {"a 2 GB sparse script",
         [](const TempDir& d) {
             sparseFile(d.file("new.zrk"), 2 * kGB);
             std::filesystem::rename(d.file("new.zrk"), d.file("show/script/demo.zrk"));
         },
         "it is 2048 MB, more than the 64 MB a document may be", 64 * kMB},
        {"more large pictures than the memory holds",
         [](const TempDir& d) {
             d.write("show/data/large.png", blackPng(8192, 8192));
             d.write("new.zrk", script(std::vector<std::string>(12, "data/large.png"), "1000"));
             std::filesystem::rename(d.file("new.zrk"), d.file("show/script/demo.zrk"));
         },
         "not enough memory to load", 0},
    };
    for (const auto& s : saves) {
        if (s.growth == 0 && !kBoundable) continue;
        TempDir dir;
        folderShow(dir, script({}, "1000"));
        RunningProgram play(programPath("vestara"), {"play", "--watch", dir.file("show")}, dir.path(), kNoDisplay,
                            kBoundable ? 2 * kGB : 0);
        const auto waitFor = [&play](const std::string& text, int seconds) {
            for (int i = 0; i < seconds * 10 && play.running(); ++i) {
                if (play.errorsSoFar().find(text) != std::string::npos) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return play.errorsSoFar().find(text) != std::string::npos;
        };
        // Saved once the show plays and is watched, and its memory has stopped
        // growing: with no display to wait for, frames follow each other as
        // fast as they are drawn, and the software GL driver keeps the
        // buffers of those not yet drawn, up to a bound of its own.
        ASSERT_TRUE(waitFor("each save is loaded again", 120)) << s.name << "\n" << play.errorsSoFar();
        uint64_t before = play.peakBytesSoFar();
        for (int i = 0; i < 60 && play.running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const uint64_t now = play.peakBytesSoFar();
            if (now < before + kMB) break;
            before = now;
        }
        ASSERT_TRUE(play.running()) << s.name << "\n" << play.errorsSoFar();
        before = play.peakBytesSoFar();
        s.save(dir);
        EXPECT_TRUE(waitFor("the show as it was goes on", 120)) << s.name << "\n" << play.errorsSoFar();
        EXPECT_TRUE(play.running()) << s.name;
        EXPECT_NE(play.errorsSoFar().find(s.says), std::string::npos) << s.name << "\n" << play.errorsSoFar();
        if (s.growth) {
            EXPECT_LT(play.peakBytesSoFar(), before + s.growth)
                << s.name << ": " << before / kMB << " MB, then " << play.peakBytesSoFar() / kMB << " MB";
        }
        kill(play.pid(), SIGTERM);
        expectOrdinaryEnd(play.wait(30), s.name);
    }
}

}  // namespace
