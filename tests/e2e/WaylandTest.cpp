// The player on a Wayland compositor: weston with its headless backend in a
// private runtime folder, SDL's Wayland driver, and the frames read back
// from the compositor. Skipped, with a message, where weston is missing.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "Desktop.h"
#include "Files.h"
#include "Process.h"
#include "Registries.h"

namespace {

namespace fs = std::filesystem;

// The program of that name on PATH, or "".
std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Why the compositor cannot be had here, or "".
std::string westonMissing() {
#ifndef WESTON_TEST_SEAT
    return "weston's development files (libweston-10-dev) were missing at configure time";
#else
    if (onPath("weston").empty()) return "weston is not installed";
    if (onPath("weston-screenshooter").empty()) return "weston-screenshooter is not installed";
    return "";
#endif
}

// A headless weston of one output of the given size, with an input seat, on
// a socket of its own. Runs as long as the object.
class Weston {
public:
    Weston(int width, int height) {
        // Wayland wants its runtime folder private to the user, also as root.
        chmod(runtime_.path().c_str(), 0700);
#ifdef WESTON_TEST_SEAT
        weston_ = std::make_unique<RunningProgram>(
            onPath("weston"),
            std::vector<std::string>{"--backend=headless-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
                                     "--socket=" + kSocket, "--width=" + std::to_string(width),
                                     "--height=" + std::to_string(height), "--idle-time=0", "--no-config",
                                     // The screenshooter answers only with the debug protocol on.
                                     "--debug", std::string("--modules=") + WESTON_TEST_SEAT},
            runtime_.path(), environment());
#endif
    }

    // Waits for the socket; false, with weston's messages, if it does not come.
    bool started(std::string& log) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && weston_ && weston_->running()) {
            if (fs::exists(runtime_.file(kSocket))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        log = weston_ ? weston_->errorsSoFar() : "";
        return false;
    }

    // What a client of this compositor needs; X is out of reach.
    std::map<std::string, std::string> environment() const {
        return {{"XDG_RUNTIME_DIR", runtime_.path()}, {"WAYLAND_DISPLAY", kSocket}, {"DISPLAY", ""}};
    }

    // What the output shows, through weston-screenshooter; empty if it fails.
    RgbImage screenshot() {
        TempDir folder;
        const ProcessResult r = runProgram(onPath("weston-screenshooter"), {}, folder.path(), environment(), 20);
        RgbImage image;
        if (r.exitStatus != 0) return image;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            int channels = 0;
            unsigned char* rgb = stbi_load(entry.path().c_str(), &image.width, &image.height, &channels, 3);
            if (!rgb) continue;
            image.rgb.assign(rgb, rgb + static_cast<size_t>(image.width) * image.height * 3);
            stbi_image_free(rgb);
            break;
        }
        return image;
    }

private:
    const std::string kSocket = "vestara-test";
    TempDir runtime_;
    std::unique_ptr<RunningProgram> weston_;
};

bool near(const uint8_t* pixel, int r, int g, int b) {
    return std::abs(pixel[0] - r) <= 8 && std::abs(pixel[1] - g) <= 8 && std::abs(pixel[2] - b) <= 8;
}

// The box show: a white box in the middle of a frame cleared to 0x203080.
bool showsTheBox(const RgbImage& image) {
    return image.width == 320 && image.height == 240 && near(image.at(160, 120), 255, 255, 255) &&
           near(image.at(300, 220), 0x20, 0x30, 0x80) && near(image.at(20, 220), 0x20, 0x30, 0x80);
}

TEST(Wayland, DemoPlaysAShowToItsEndOnTheCompositor) {
    const std::string missing = westonMissing();
    if (!missing.empty()) GTEST_SKIP() << "no Wayland compositor to test on: " << missing;
    Weston weston(320, 240);
    std::string log;
    ASSERT_TRUE(weston.started(log)) << "weston did not start:\n" << log;

    auto env = weston.environment();
    env["SDL_VIDEODRIVER"] = "wayland";
    env["SDL_AUDIODRIVER"] = "dummy";
    RunningProgram demo(programPath("Demo"), {}, fixturePath("tests/shows/box"), env);
    // The show lasts three seconds: the compositor shows it while it plays.
    RgbImage seen;
    while (demo.running() && !showsTheBox(seen)) {
        seen = weston.screenshot();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const ProcessResult r = demo.wait(120);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    ASSERT_TRUE(showsTheBox(seen)) << "the compositor never showed the box; last screenshot " << seen.width << "x"
                                   << seen.height;
}

}  // namespace
