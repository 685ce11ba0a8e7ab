// show_logic SHOW [FRAMES [ROUNDS]]: a show's logic without drawing, frame
// by frame at 60 frames a second: the intervals active, the first curves'
// values and where every object, and every copy of one that a modifier
// deforms, stands. The same program built for the browser (run in node) must
// print the same, to the rounding of the mathematics library. ROUNDS runs
// the frames again that many times, printed once, for timing; stderr gets
// the time they took.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/Vestara.h"
#include "quenda/Quenda.h"
#include "resources/XObjectResource.h"
#include "resources/XResource.h"
#include "resources/XResourceManagerClass.h"
#include "script/VestaraTree.h"
#include "show/Show.h"
#include "timeline/XInterval.h"
#include "timeline/XLayerManager.h"
#include "values/XCurve.h"
#include "values/XCurveManagerClass.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: show_logic SHOW [FRAMES [ROUNDS]]\n");
        return 2;
    }
    Show show;
    std::string error;
    if (!show.open(argv[1], ShowOverrides(), Show::Output::None, error) || !show.load()) {
        show.problems().print(stderr);
        std::fprintf(stderr, "show_logic: %s\n", error.c_str());
        return 1;
    }
    const int fps = 60;
    const long frames = argc > 2 && std::atol(argv[2]) > 0 ? std::atol(argv[2]) : static_cast<long>(show.end() * fps);
    const int rounds = argc > 3 && std::atoi(argv[3]) > 0 ? std::atoi(argv[3]) : 1;
    VestaraTree& tree = *show.player().getVestaraTree();
    XCurveManagerClass& curves = *tree.getXCurveManager();
    XResourceManagerClass& resources = *tree.getXResourceManager();
    CXO3d& objects = *show.player().getQuenda()->O3d();
    std::vector<XObjectResource*> objectResources;
    for (int i = 0; i < resources.size(); ++i) {
        if (auto* r = dynamic_cast<XObjectResource*>(resources.getXResource(static_cast<unsigned int>(i))))
            objectResources.push_back(r);
    }
    std::vector<std::pair<uint32_t, char>> objectHandles;
    const unsigned int curveCount = std::min(curves.getNumOfCurves(), 4u);

    std::vector<XInterval*> active;
    std::string lines;
    lines.reserve(static_cast<size_t>(frames) * 256);
    char text[256];
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        if (round > 0) lines.clear();
        for (long k = 0; k < frames; ++k) {
            const float t = static_cast<float>(k) / fps;
            show.player().drawFrame(t);
            std::snprintf(text, sizeof text, "%ld", k);
            lines += text;
            tree.getXLayerManager()->getActiveIntervalsNoClear(t, active);
            for (XInterval* interval : active) {
                std::snprintf(text, sizeof text, " i%.3f", interval->getStartTime());
                lines += text;
            }
            for (unsigned int c = 0; c < curveCount; ++c) {
                std::snprintf(text, sizeof text, " c%.6g", curves.getCurve(c)->GetValue(t));
                lines += text;
            }
            // The loaded objects ("o"), and the copies that geometry modifiers
            // deform ("k").
            objectHandles.clear();
            for (XObjectResource* r : objectResources) {
                objectHandles.emplace_back(r->getObjectHandle(), 'o');
                if (r->getCloneHandle()) objectHandles.emplace_back(r->getCloneHandle(), 'k');
            }
            for (const auto& [handle, kind] : objectHandles) {
                Vector3 position{}, angles{};
                if (!objects.GetObjectPlacement(handle, &position, &angles)) continue;
                // Its vertices as they stand, each weighed by its place:
                // animation, geometry modifiers, vertices in another order.
                double sum = 0;
                const OVertex* v = objects.GetVertexPointer(handle);
                for (uint32_t i = 0, n = v ? objects.GetNumberVertex(handle) : 0; i < n; ++i)
                    sum += (1.0 + (i % 7)) * (v[i].x + v[i].y + v[i].z);
                std::snprintf(text, sizeof text, " %c%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g", kind, position.x, position.y,
                              position.z, angles.x, angles.y, angles.z, sum);
                lines += text;
            }
            lines += '\n';
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    std::fprintf(stderr, "show_logic: %ld frames in %.1f ms\n", frames * rounds, ms);
    return 0;
}
