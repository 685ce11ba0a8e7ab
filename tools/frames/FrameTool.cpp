// Draws frames of a show without a window on screen.
//
//   FrameTool <show folder> <out prefix> <seconds>...
//       writes <out prefix>-<seconds>.png for each time
//   FrameTool --fps <show folder> <from> <to>
//       draws every 1/60 s of show time between the two and prints the
//       frames per second it reached
//
// The show folder holds options.xml and script/demo.zrk, as for Demo.
#include <stb_image_write.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Vestara.h"
#include "quenda/Quenda.h"
#include "script/VestaraTree.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: FrameTool <show folder> <out prefix> <seconds>...\n"
                 "       FrameTool --fps <show folder> <from> <to>\n");
    return 2;
}

std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

bool writeFrame(Vestara& player, const std::string& file) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!player.getVestaraTree()->getQuenda()->Vgs()->ReadFrame(rgba, w, h)) return false;
    return stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const bool fps = std::string(argv[1]) == "--fps";
    if (fps && argc != 5) return usage();
    const std::string show = fps ? argv[2] : argv[1];
    const std::string prefix = fps ? std::string() : absolute(argv[2]);

    // Drawn offscreen: the frame is read back, never shown.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(show.c_str()) != 0) {
        std::fprintf(stderr, "FrameTool: no show folder \"%s\"\n", show.c_str());
        return 1;
    }
    Vestara player(nullptr, SW_SHOWNORMAL, nullptr);
    player.loadXOptions("options.xml");
    player.loadVestaraTree("script\\demo.zrk");

    if (fps) {
        const float from = std::strtof(argv[3], nullptr), to = std::strtof(argv[4], nullptr);
        const auto start = std::chrono::steady_clock::now();
        int frames = 0;
        for (float t = from; t < to; t += 1.0f / 60.0f, ++frames) player.renderFrame(t);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%d frames of %.1f s of show time in %.2f s: %.1f frames per second\n", frames, to - from,
                    seconds, frames / seconds);
        return 0;
    }
    for (int i = 3; i < argc; ++i) {
        const float t = std::strtof(argv[i], nullptr);
        player.renderFrame(t);
        const std::string file = prefix + "-" + argv[i] + ".png";
        if (!writeFrame(player, file)) {
            std::fprintf(stderr, "FrameTool: cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("%s\n", file.c_str());
    }
    return 0;
}
