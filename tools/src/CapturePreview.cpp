// Makes a show's preview image for the launcher from what the show draws:
// plays the show of the working directory offscreen, frame by frame as a
// viewer would see it, up to a moment, and saves that frame as a JPEG.
//
//   CapturePreview [seconds [file]]   (default: the middle of the show, capture.jpg)
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Vestara.h"
#include "quenda/Quenda.h"
#include "script/VestaraTree.h"
#include "timeline/XLayerManager.h"

namespace {

const float kFrameSeconds = 1.0f / 25.0f;
const int kJpegQuality = 90;

}  // namespace

int main(int argc, char** argv) {
    // The capture needs no screen; the engine opens its window offscreen.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string output = argc > 2 ? argv[2] : "capture.jpg";

    Vestara player(nullptr, SW_SHOWNORMAL, nullptr);
    player.loadXOptions("options.xml");
    player.loadVestaraTree("script\\demo.zrk");
    const float end = player.getVestaraTree()->getXLayerManager()->getMaxTime();
    const float moment = argc > 1 ? static_cast<float>(std::atof(argv[1])) : end / 2;
    if (moment < 0) {
        std::fprintf(stderr, "CapturePreview: the moment %s lies before the show\n", argv[1]);
        return 1;
    }

    // Stepping up to the moment lets effects that build on earlier frames
    // (particles, say) look as they do when the show plays.
    for (int frame = 0; frame * kFrameSeconds < moment; ++frame) player.renderFrame(frame * kFrameSeconds);
    player.renderFrame(moment);

    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!player.getVestaraTree()->getQuenda()->Vgs()->ReadFrame(rgba, width, height)) {
        std::fprintf(stderr, "CapturePreview: the engine drew no frame\n");
        return 1;
    }
    if (!stbi_write_jpg(output.c_str(), width, height, 4, rgba.data(), kJpegQuality)) {
        std::fprintf(stderr, "CapturePreview: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("CapturePreview: wrote %s, %dx%d, the frame at %g s of %g s\n", output.c_str(), width, height, moment,
                end);
    return 0;
}
