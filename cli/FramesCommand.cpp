/*
 * Draws a show offscreen and writes one PNG for each requested time. Every time is parsed before
 * the show is opened, so a malformed one ends the command with status 2 and no picture written;
 * later failures return 1. The loop reuses one pixel buffer, and pictures finished before a
 * failure stay on disk.
 */
#include "FramesCommand.h"

#include <stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "OpenShow.h"
#include "core/Vestara.h"
#include "quenda/Quenda.h"

namespace {

int problem(const std::string& text, int status = 1) {
    std::fprintf(stderr, "vestara: %s\n", text.c_str());
    return status;
}

// strtod has to consume the whole text: "12.5" passes, while "12.5s" stops at the s and is
// refused, as are "-1", "inf" and empty text. errno is cleared first because strtod sets it on a
// range error but does not reset it on success.
bool parseTime(const std::string& text, float& seconds) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0) return false;
    seconds = static_cast<float>(value);
    return true;
}

}  // namespace

int runFrames(const std::string& path, const std::string& prefix, const std::vector<std::string>& times) {
    std::vector<float> seconds(times.size());
    for (size_t i = 0; i < times.size(); ++i) {
        if (!parseTime(times[i], seconds[i])) {
            return problem(times[i] + ": give each time as seconds of show time, 0 or more, e.g. 12.5", 2);
        }
    }
    Show show;
    if (!openShow(show, path, ShowOverrides(), Show::Output::Offscreen, true, stderr)) return 1;

    Vestara& player = show.player();
    CXVgs& vgs = *player.getQuenda()->Vgs();
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < times.size(); ++i) {
        // Each picture is the one a run from the start shows at that moment,
        // whatever was drawn before it.
        player.catchUp(Vestara::framesBefore(seconds[i], Vestara::kCatchUpFps), Vestara::kCatchUpFps);
        player.drawFrame(seconds[i]);
        int width = 0, height = 0;
        const std::string file = prefix + "-" + times[i] + ".png";
        if (!vgs.ReadFrame(rgba, width, height)) return problem("the frame at " + times[i] + " s cannot be read back");
        // Cleared so that a reason left by an earlier call is not reported for this picture.
        errno = 0;
        if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
            // The reason is copied before unlink, which may change errno; unlink then removes a
            // partly written picture.
            const std::string why = errno ? std::strerror(errno) : "the picture was not written";
            ::unlink(file.c_str());
            return problem(file + ": cannot be written: " + why);
        }
        std::printf("%s\n", file.c_str());
    }
    return 0;
}
