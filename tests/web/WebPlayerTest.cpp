// The exported sample show in headless Chromium, served from a loopback
// server of the test's own: it plays with its music, the show clock
// following the audio context, and with a streamed soundtrack too; its
// pictures at chosen times are the desktop player's; without WebGL 2 the
// page says so. A show whose files are only in its data archive draws
// alike.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Audio.h"
#include "Browser.h"
#include "Files.h"
#include "Process.h"
#include "WebServer.h"

namespace {

// Through the whole sample show: its title, the flight, the monitor, the
// television's picture, the pulled torus and the explosion, the old film,
// the fade.
const char* const kTimes[] = {"1.5", "4.5", "8", "12.25", "20", "25", "28", "31", "35", "38.5"};

// The browser's build tree that tools/web-build makes.
std::string webBuild() {
    const char* set = std::getenv("VESTARA_WEB_BUILD");
    return set ? set : "";
}

std::string playerFolder() { return webBuild().empty() ? "" : webBuild() + "/share/vestara/web"; }

// The value of `key` in a flat JSON object of numbers and strings.
std::string field(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return "";
    size_t from = at + key.size() + 3;
    if (json[from] == '"') return json.substr(from + 1, json.find('"', from + 1) - from - 1);
    return json.substr(from, json.find_first_of(",}", from) - from);
}

class WebPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        if (playerFolder().empty()) GTEST_SKIP() << "VESTARA_WEB_BUILD names no browser's build (tools/web-build)";
        ASSERT_FALSE(Browser::program().empty()) << "no chromium (tools/install-deps installs it)";
        site_ = std::make_unique<TempDir>();
        serve(std::string(VESTARA_SOURCE_DIR) + "/shows/sample");
    }

    // The page of `show`, exported and served in place of the one before.
    void serve(const std::string& show) {
        const std::string site = site_->path() + "/site-" + std::to_string(++sites_);
        const ProcessResult exported =
            runProgram(programPath("vestara"), {"export-web", show, site, "--player", playerFolder()}, site_->path(),
                       {}, 120);
        ASSERT_EQ(exported.exitStatus, 0) << exported.err;
        server_ = std::make_unique<WebServer>(site);
        server_->serve("/test-driver.js", readFile(std::string(VESTARA_SOURCE_DIR) + "/tests/web/driver.js"),
                       "text/javascript");
    }

    // The page's report, or the failure it posted instead.
    std::string run(const std::string& query, const std::string& report, const std::vector<std::string>& flags = {}) {
        Browser browser(server_->url("/index.html?" + query), flags);
        std::string body;
        for (int waited = 0; waited < 120; ++waited) {
            if (server_->posted("/report/" + report, body, 1)) return body;
            if (server_->posted("/report/failure", body, 0)) {
                ADD_FAILURE() << "the page: " << body;
                return "";
            }
        }
        ADD_FAILURE() << "no report from the page within 2 minutes; the browser said:\n" << browser.said();
        return "";
    }

    // The page's pictures at `times` against the desktop player's of `show`.
    void expectTheDesktopsPictures(const std::vector<std::string>& times, const std::string& show) {
        std::string query = "test=frames&times=";
        for (size_t i = 0; i < times.size(); ++i) query += (i ? "," : "") + times[i];
        const std::string report = run(query, "frames");
        ASSERT_FALSE(report.empty());

        TempDir desktop;
        std::vector<std::string> args = {"frames", show, desktop.path() + "/frame"};
        args.insert(args.end(), times.begin(), times.end());
        const ProcessResult drawn =
            runProgram(programPath("vestara"), args, desktop.path(), {{"SDL_VIDEODRIVER", "offscreen"}}, 300);
        ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;

        const auto posts = server_->postsUnder("/frame?");
        for (const std::string& t : times) {
            SCOPED_TRACE("at " + t + " s");
            std::string pixels;
            int w = 0, h = 0;
            for (const auto& post : posts) {
                if (post.first.find("t=" + t + "&") == std::string::npos) continue;
                std::sscanf(post.first.c_str() + post.first.find("&w="), "&w=%d&h=%d", &w, &h);
                pixels = post.second;
            }
            ASSERT_GT(w, 0) << "the page read no picture back";
            int dw = 0, dh = 0, channels = 0;
            unsigned char* reference =
                stbi_load((desktop.path() + "/frame-" + t + ".png").c_str(), &dw, &dh, &channels, 4);
            ASSERT_NE(reference, nullptr);
            ASSERT_EQ(w, dw);
            ASSERT_EQ(h, dh);
            ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h * 4);
            double squares = 0;
            for (size_t i = 0; i < pixels.size(); ++i) {
                if (i % 4 == 3) continue;
                const double d = static_cast<unsigned char>(pixels[i]) - static_cast<double>(reference[i]);
                squares += d * d;
            }
            stbi_image_free(reference);
            const double mse = squares / (static_cast<double>(w) * h * 3);
            const double psnr = mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
            EXPECT_GE(psnr, 30.0);
            if (psnr < 30.0 && std::getenv("VESTARA_TEST_PICTURES")) {
                // The browser's picture, raw RGBA, where a developer can look at it.
                const std::string to = std::string(std::getenv("VESTARA_TEST_PICTURES")) + "/web-" + t + ".rgba";
                if (std::FILE* f = std::fopen(to.c_str(), "wb")) {
                    std::fwrite(pixels.data(), 1, pixels.size(), f);
                    std::fclose(f);
                }
            }
            std::printf("web against desktop at %s s: PSNR %.1f dB\n", t.c_str(), psnr);
        }
        std::printf("first frame %s ms after start\n", field(report, "firstFrameMs").c_str());
    }

    std::unique_ptr<TempDir> site_;
    std::unique_ptr<WebServer> server_;
    int sites_ = 0;
};

TEST_F(WebPlayer, PlaysWithItsMusicAndTheShowClockFollowsTheAudio) {
    const std::string report = run("test=play", "play");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(field(report, "audio"), "running") << report;
    EXPECT_EQ(field(report, "rate"), "44100") << report;
    // Pairs of (audio context time, show time): both go on at one pace, one
    // second of show to a second of audio, and the show never runs ahead of
    // what the context has played by more than its buffers hold.
    std::vector<std::pair<double, double>> pairs;
    for (size_t at = report.find("[["); at != std::string::npos && at < report.size();) {
        double audio = 0, shown = 0, wall = 0;
        if (std::sscanf(report.c_str() + at, "[[%lf,%lf,%lf", &audio, &shown, &wall) != 3 &&
            std::sscanf(report.c_str() + at, ",[%lf,%lf,%lf", &audio, &shown, &wall) != 3) {
            break;
        }
        pairs.emplace_back(audio, shown);
        at = report.find("],[", at + 1);
        if (at != std::string::npos) ++at;
    }
    ASSERT_GE(pairs.size(), 30u) << report;
    const auto& first = pairs[5];  // past the start-up
    const auto& last = pairs.back();
    const double audioSpan = last.first - first.first, showSpan = last.second - first.second;
    ASSERT_GT(audioSpan, 2.0) << "the audio context does not run: " << report;
    EXPECT_NEAR(showSpan / audioSpan, 1.0, 0.05) << report;
    for (size_t i = 5; i < pairs.size(); ++i) {
        const double lead = pairs[i].second - pairs[i].first;
        EXPECT_NEAR(lead, first.second - first.first, 0.25) << "sample " << i << " of " << report;
    }
}

// A streamed soundtrack is decoded in the page as on the desktop: what the
// page hands to Web Audio is the music, or silence where the browser's
// player has no codec for it (export-web says so).
TEST_F(WebPlayer, AStreamedSoundtrackIsHeardInThePageWhereItsCodecIsThere) {
    const struct {
        const char* format;
        std::string bytes;
        bool heard;
    } cases[] = {
        {"Ogg Vorbis", oggFile(4.0), true},
        {"FLAC", soundFile(SF_FORMAT_FLAC, 4.0), true},
        {"MP3", soundFile(SF_FORMAT_MPEG, 4.0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TempDir show;
        ASSERT_EQ(runProgram("/bin/cp", {"-r", std::string(VESTARA_SOURCE_DIR) + "/shows/sample/.", show.path()},
                             show.path(), {}, 60)
                      .exitStatus,
                  0);
        show.write("music/song", c.bytes);
        std::string script = readFile(show.file("script/demo.zrk"));
        script.replace(script.find("music\\sample.xm"), 15, "music\\song");
        show.write("script/demo.zrk", script);
        serve(show.path());
        const std::string report = run("test=sound", "sound");
        ASSERT_FALSE(report.empty());
        const double rms = std::atof(field(report, "rms").c_str());
        ASSERT_GT(std::atof(field(report, "frames").c_str()), 44100 * 0.5) << "the audio context does not run: " << report;
        if (c.heard) {
            EXPECT_GT(rms, 0.05) << report;
        } else {
            EXPECT_EQ(rms, 0.0) << report;
        }
    }
}

TEST_F(WebPlayer, PicturesAtChosenTimesAreTheDesktopPlayers) {
    expectTheDesktopsPictures(std::vector<std::string>(std::begin(kTimes), std::end(kTimes)),
                              std::string(VESTARA_SOURCE_DIR) + "/shows/sample");
}

// The sample show with its models, textures and shaders only in its data
// archive: the page draws what the desktop draws of the show as written.
TEST_F(WebPlayer, AShowWhoseFilesAreInItsDataArchiveLooksAsOnTheDesktop) {
    const std::string source = std::string(VESTARA_SOURCE_DIR) + "/shows/sample";
    TempDir show;
    ASSERT_EQ(runProgram("/bin/cp", {"-r", source + "/.", show.path()}, show.path(), {}, 60).exitStatus, 0);
    const ProcessResult listed = runProgram("/usr/bin/find", {"data", "-type", "f"}, show.path(), {}, 60);
    ASSERT_EQ(listed.exitStatus, 0);
    std::istringstream names(listed.out);
    ZipWriter zip;
    int moved = 0;
    for (std::string name; std::getline(names, name); ++moved) {
        zip.addDeflated(name, readFile(show.file(name)));
        ASSERT_EQ(::unlink(show.file(name).c_str()), 0) << name;
    }
    ASSERT_GT(moved, 20);
    zip.save(show.file("pack.wyx"));
    std::string options = readFile(show.file("options.xml"));
    options.replace(options.find("</XFsf>"), 0, "<PackWyx>pack.wyx</PackWyx>");
    show.write("options.xml", options);

    serve(show.path());
    expectTheDesktopsPictures({"4.5", "20", "31"}, source);
}

TEST_F(WebPlayer, WithoutWebGl2ThePageSaysSo) {
    const std::string report = run("test=state", "state", {"--disable-webgl", "--disable-3d-apis"});
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(field(report, "state"), "no-webgl") << report;
    EXPECT_EQ(field(report, "visible"), "true") << report;
    EXPECT_NE(report.find("needs WebGL 2"), std::string::npos) << report;
}

// One frame of show_logic's output against another: the same intervals, and
// the same curves and placements within the rounding of the two builds'
// mathematics libraries (sines, arc cosines); what is empty when they are.
std::string frameDifference(const std::string& native, const std::string& wasm) {
    std::istringstream a(native), b(wasm);
    std::string x, y;
    while (a >> x) {
        if (!(b >> y)) return "the browser's build ends at " + x;
        if (x == y) continue;
        if (x[0] != y[0] || (x[0] != 'c' && x[0] != 'o' && x[0] != 'k')) return x + " against " + y;
        std::istringstream u(x.substr(1)), v(y.substr(1));
        double p = 0, q = 0;
        char comma = 0;
        while (u >> p) {
            if (!(v >> q) || std::fabs(p - q) > 1e-3 * std::max({1.0, std::fabs(p), std::fabs(q)})) {
                return x + " against " + y;
            }
            u >> comma;
            v >> comma;
        }
        if (v >> q) return x + " against " + y;
    }
    return b >> y ? "the browser's build goes on with " + y : "";
}

// The show's logic, compiled for the browser and run in node, against the
// desktop's build of the same program: the same frames hold the same, the
// shapes that modifiers pull frame after frame too.
TEST(WebShowLogic, TheBrowsersBuildHoldsWhatTheDesktopsDoesFrameByFrame) {
    if (webBuild().empty()) GTEST_SKIP() << "VESTARA_WEB_BUILD names no browser's build (tools/web-build)";
    const std::string show = std::string(VESTARA_SOURCE_DIR) + "/shows/sample";
    const ProcessResult native = runProgram(programPath("show_logic"), {show}, show, {}, 120);
    ASSERT_EQ(native.exitStatus, 0) << native.err;
    const ProcessResult wasm = runProgram("/usr/bin/env",
                                          {"node", "--no-experimental-fetch", webBuild() + "/bin/show_logic.js", show},
                                          show, {}, 120);
    ASSERT_EQ(wasm.exitStatus, 0) << wasm.err;
    ASSERT_GT(native.out.size(), 100000u);
    // A copy that a modifier deforms is there.
    EXPECT_NE(native.out.find(" k"), std::string::npos);
    // Line by line, to name the first frame that differs.
    size_t a = 0, b = 0;
    int line = 0;
    while (a < native.out.size() && b < wasm.out.size()) {
        const size_t ea = native.out.find('\n', a), eb = wasm.out.find('\n', b);
        ASSERT_EQ(frameDifference(native.out.substr(a, ea - a), wasm.out.substr(b, eb - b)), "") << "frame " << line;
        a = ea + 1;
        b = eb + 1;
        ++line;
    }
    EXPECT_EQ(a, native.out.size());
    EXPECT_EQ(b, wasm.out.size());
    EXPECT_GE(line, 2000);
}

}  // namespace
