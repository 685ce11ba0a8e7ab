#include "FramesCommand.h"

#include <stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "OffscreenShow.h"
#include "core/Vestara.h"
#include "quenda/Quenda.h"

namespace {

int problem(const std::string& text, int status = 1) {
    std::fprintf(stderr, "vestara: %s\n", text.c_str());
    return status;
}

bool parseTime(const std::string& text, float& seconds) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0) return false;
    seconds = static_cast<float>(value);
    return true;
}

}  // namespace

int runFrames(const std::string& show, const std::string& prefix, const std::vector<std::string>& times) {
    std::vector<float> seconds(times.size());
    for (size_t i = 0; i < times.size(); ++i) {
        if (!parseTime(times[i], seconds[i])) {
            return problem(times[i] + ": give each time as seconds of show time, 0 or more, e.g. 12.5", 2);
        }
    }
    ShowSource source;
    std::string error;
    if (!source.open(show, error)) return problem(error);
    ShowSession session(source);
    if (!openOffscreen(session, ShowOverrides(), error)) return problem(error);

    CXVgs& vgs = *session.player().getQuenda()->Vgs();
    std::vector<uint8_t> rgba;
    // As a capture does: the first drawing after loading lacks what render
    // textures keep from the drawing before.
    if (!seconds.empty()) session.player().drawFrame(seconds[0]);
    for (size_t i = 0; i < times.size(); ++i) {
        session.player().drawFrame(seconds[i]);
        int width = 0, height = 0;
        const std::string file = prefix + "-" + times[i] + ".png";
        if (!vgs.ReadFrame(rgba, width, height)) return problem("the frame at " + times[i] + " s cannot be read back");
        errno = 0;
        if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
            const std::string why = errno ? std::strerror(errno) : "the picture was not written";
            ::unlink(file.c_str());
            return problem(file + ": cannot be written: " + why);
        }
        std::printf("%s\n", file.c_str());
    }
    return 0;
}
