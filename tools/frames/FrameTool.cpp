// Draws frames of a show without a window on screen.
//
//   FrameTool <show folder> <out prefix> <seconds>...
//       writes <out prefix>-<seconds>.png for each time
//   FrameTool --fps <show folder> <from> <to> [<width>x<height>]
//       draws every 1/60 s of show time between the two and prints the
//       frames per second it reached, first antialiased as the options say,
//       then the other way; at the options' size or the one given
//   FrameTool --profile <show folder> <from> <to>
//       draws the same frames, waiting for the GL driver after each effect
//       and after presenting, and prints where the time of a frame went
//   FrameTool --capture <show folder> [seconds]
//       plays the show frame by frame, as a viewer sees it, up to the moment
//       (default: the middle of the show) and saves that frame as the
//       launcher's preview, capture.jpg in the show folder
//
// A frame written by the first form is the one a run from the start at 60
// frames a second shows at its time, whatever was drawn before it: effects
// that build on earlier frames (fades, attractors) look as they do when the
// show plays. The capture steps through the frames before its moment.
// The show folder holds options.xml and script/demo.zrk, as for Demo.
#include <stb_image_write.h>
#include <unistd.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <map>
#include <vector>

#include "core/Vestara.h"
#include "core/XGlobalTimeManager.h"
#include "core/XOptions.h"
#include "quenda/Quenda.h"
#include "script/VestaraTree.h"
#include "timeline/XEffect.h"
#include "timeline/XInterval.h"
#include "timeline/XLayerManager.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: FrameTool <show folder> <out prefix> <seconds>...\n"
                 "       FrameTool --fps <show folder> <from> <to> [<width>x<height>]\n"
                 "       FrameTool --profile <show folder> <from> <to>\n"
                 "       FrameTool --capture <show folder> [seconds]\n");
    return 2;
}

const float kCaptureFrameSeconds = 1.0f / 25.0f;
const int kJpegQuality = 90;

std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

bool writeFrame(Vestara& player, const std::string& file, bool jpeg) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!player.getVestaraTree()->getQuenda()->Vgs()->ReadFrame(rgba, w, h)) return false;
    if (jpeg) return stbi_write_jpg(file.c_str(), w, h, 4, rgba.data(), kJpegQuality) != 0;
    return stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

int capture(Vestara& player, const char* seconds) {
    const float end = player.getVestaraTree()->getXLayerManager()->getMaxTime();
    const float moment = seconds ? std::strtof(seconds, nullptr) : end / 2;
    if (moment < 0) {
        std::fprintf(stderr, "FrameTool: the moment %s lies before the show\n", seconds);
        return 1;
    }
    for (int frame = 0; frame * kCaptureFrameSeconds < moment; ++frame) player.renderFrame(frame * kCaptureFrameSeconds);
    player.renderFrame(moment);
    if (!writeFrame(player, "capture.jpg", true)) {
        std::fprintf(stderr, "FrameTool: cannot write capture.jpg\n");
        return 1;
    }
    std::printf("capture.jpg: the frame at %g s of %g s\n", moment, end);
    return 0;
}

// Wall and processor time (of every thread, the GL driver's too) in ms.
struct Split {
    double wall = 0, cpu = 0;
    double fragments = 0;  // that passed the depth test
};

Split now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    return Split{wall, t.tv_sec * 1e3 + t.tv_nsec / 1e6};
}

void charge(Split& total, Split& mark, GLuint query) {
    const Split n = now();
    total.wall += n.wall - mark.wall;
    total.cpu += n.cpu - mark.cpu;
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    total.fragments += static_cast<double>(samples);
    mark = now();
}

// As Vestara::renderFrame, with glFinish after each effect so that each is
// charged with what the GL driver did for it. Particles are drawn when the
// frame is presented, and charged to it.
int profile(Vestara& player, float from, float to) {
    VestaraTree* tree = player.getVestaraTree();
    const CQuenda* quenda = tree->getQuenda();
    std::map<std::string, Split> byEffect;
    Split present, total;
    int frames = 0;
    std::vector<XInterval*> active;
    GLuint query = 0;
    glGenQueries(1, &query);
    for (float t = from; t < to; t += 1.0f / 60.0f, ++frames) {
        tree->getXLayerManager()->getActiveIntervalsNoClear(t, active);
        glFinish();
        Split mark = now();
        glBeginQuery(GL_SAMPLES_PASSED, query);
        for (XInterval* interval : active) {
            XGlobalTimeManager::EffectTime = t - interval->getStartTime();
            XGlobalTimeManager::TotalEffectTime = interval->getEndTime() - interval->getStartTime();
            XEffect* effect = interval->getEffect();
            if (effect) effect->draw(XGlobalTimeManager::EffectTime, XGlobalTimeManager::TotalEffectTime);
            glFinish();
            charge(byEffect[effect ? effect->getName() : "(none)"], mark, query);
            glBeginQuery(GL_SAMPLES_PASSED, query);
        }
        quenda->Vgs()->RenderScene(nullptr, nullptr, 0);
        glFinish();
        charge(present, mark, query);
    }
    glDeleteQueries(1, &query);
    if (frames == 0) return 0;
    std::vector<std::pair<Split, std::string>> rows;
    for (const auto& e : byEffect) rows.emplace_back(e.second, e.first);
    rows.emplace_back(present, "(present)");
    for (const auto& r : rows) {
        total.wall += r.first.wall;
        total.cpu += r.first.cpu;
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first.wall > b.first.wall; });
    std::printf("%d frames, %.2f ms a frame (%.1f frames per second), %.2f ms of processor time a frame\n", frames,
                total.wall / frames, 1000.0 * frames / total.wall, total.cpu / frames);
    std::printf("  wall ms   cpu ms  fragments  a frame\n");
    for (const auto& r : rows) {
        std::printf("%9.2f %8.2f %10.0f  %s\n", r.first.wall / frames, r.first.cpu / frames, r.first.fragments / frames,
                    r.second.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    const bool profiles = mode == "--profile";
    const bool fps = mode == "--fps" || profiles, captures = mode == "--capture";
    const bool sized = mode == "--fps" && argc == 6;
    if ((fps && argc != 5 && !sized) || (captures && argc > 4) || (!fps && !captures && argc < 4)) return usage();
    int width = 0, height = 0;
    if (sized && (std::sscanf(argv[5], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)) return usage();
    const std::string show = fps || captures ? argv[2] : argv[1];
    const std::string prefix = fps || captures ? std::string() : absolute(argv[2]);

    // Drawn offscreen: the frame is read back, never shown.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(show.c_str()) != 0) {
        std::fprintf(stderr, "FrameTool: no show folder \"%s\"\n", show.c_str());
        return 1;
    }
    Vestara player(nullptr, SW_SHOWNORMAL, nullptr);
    player.loadXOptionsNoCreateWindow("options.xml");
    XOptions* options = player.getXOptions();
    if (sized) {
        options->width = width;
        options->height = height;
    }
    options->SetXOptions(nullptr, SW_SHOWNORMAL);
    player.loadVestaraTree("script\\demo.zrk");

    if (captures) return capture(player, argc == 4 ? argv[3] : nullptr);
    if (fps) {
        const float from = std::strtof(argv[3], nullptr), to = std::strtof(argv[4], nullptr);
        if (profiles) return profile(player, from, to);
        CXH3d* h3d = player.getVestaraTree()->getQuenda()->H3d();
        for (const bool antialias : {options->antialiasing, !options->antialiasing}) {
            h3d->SetAntialias(antialias);
            const auto start = std::chrono::steady_clock::now();
            int frames = 0;
            for (float t = from; t < to; t += 1.0f / 60.0f, ++frames) player.renderFrame(t);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%dx%d %s antialiasing: %d frames of %.1f s of show time in %.2f s: %.1f frames per second\n",
                        options->width, options->height, antialias ? "with" : "without", frames, to - from, seconds,
                        frames / seconds);
        }
        return 0;
    }
    for (int i = 3; i < argc; ++i) {
        const float t = std::strtof(argv[i], nullptr);
        player.catchUp(Vestara::framesBefore(t, Vestara::kCatchUpFps), Vestara::kCatchUpFps);
        player.drawFrame(t);
        const std::string file = prefix + "-" + argv[i] + ".png";
        if (!writeFrame(player, file, false)) {
            std::fprintf(stderr, "FrameTool: cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("%s\n", file.c_str());
    }
    return 0;
}
