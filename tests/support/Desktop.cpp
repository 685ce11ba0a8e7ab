/*
 * Drives the X display by running command-line tools and parsing what they print, without linking
 * an X library. Each query goes through tool(), which turns a failed run into empty text; the
 * parsers then give -1, an empty image or an empty list, so callers meet a missing window as a
 * value and not as an exception. Window ids come from findWindows() and are handed back to the
 * other calls. Input functions return nothing, so a test sees their effect by polling with
 * waitUntil() or by taking settledScreenshot().
 */
#include "Desktop.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "Process.h"

namespace desktop {
namespace {

const int kToolSeconds = 20;

// Empty text stands for a non-zero exit as well as for a tool that printed nothing; callers cannot
// tell the two apart.
std::string tool(const std::string& name, const std::vector<std::string>& args) {
    const ProcessResult r = runProgram("/usr/bin/" + name, args, ".", {}, kToolSeconds);
    return r.exitStatus == 0 ? r.out : std::string();
}

std::string hex(WindowId id) {
    std::ostringstream os;
    os << "0x" << std::hex << id;
    return os.str();
}

// Binary PPM (P6, maxval 255), as import writes it.
RgbImage decodePpm(const std::string& data) {
    RgbImage image;
    std::istringstream in(data);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0) return RgbImage();
    // Exactly one whitespace byte ends the PPM header. It is taken with get() because skipping
    // whitespace would also eat first pixels whose values happen to be 9, 10 or 32.
    in.get();
    const size_t size = static_cast<size_t>(image.width) * image.height * 3;
    const size_t start = static_cast<size_t>(in.tellg());
    // A picture cut short gives an empty image, so at() is never offered a buffer smaller than
    // width and height promise; bytes past the pixels are ignored.
    if (data.size() < start + size) return RgbImage();
    image.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                     data.begin() + static_cast<std::ptrdiff_t>(start + size));
    return image;
}

// atoi skips the blanks after the label and stops at the first character that is no digit: "Width:
// 800" with label "Width:" gives 800. A missing label gives -1, which is also what empty tool
// output leads to.
int field(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

}  // namespace

bool reachable() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    return runProgram("/usr/bin/xwininfo", {"-root"}, ".", {}, kToolSeconds).exitStatus == 0;
}

bool waitUntil(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Tested before the deadline, so the condition runs at least once, even with `seconds` at
        // 0. A slow condition is not interrupted and can overrun the limit.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::vector<WindowId> findWindows(const std::string& name) {
    // Lines like: 0x600006 "Title": ("class" "Class")  800x600+400+300  +400+300
    std::istringstream lines(tool("xwininfo", {"-root", "-children"}));
    // The quotes and the colon make the match one of the whole title: "Show" does not find a
    // window called "Show 2".
    const std::string quoted = " \"" + name + "\": ";
    std::vector<WindowId> ids;
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(quoted);
        if (at == std::string::npos) continue;
        // strtoul skips the line's indentation, accepts the 0x prefix in base 16 and stops at the
        // blank before the title.
        const WindowId id = std::strtoul(line.c_str(), nullptr, 16);
        // The root's children include unmapped windows, so every candidate is asked for its map
        // state in a second call.
        if (id != 0 && tool("xwininfo", {"-id", hex(id)}).find("Map State: IsViewable") != std::string::npos) {
            ids.push_back(id);
        }
    }
    return ids;
}

WindowGeometry geometry(WindowId id) {
    const std::string info = tool("xwininfo", {"-id", hex(id)});
    WindowGeometry g;
    g.x = field(info, "Absolute upper-left X:");
    g.y = field(info, "Absolute upper-left Y:");
    g.width = field(info, "Width:");
    g.height = field(info, "Height:");
    return g;
}

std::string property(WindowId id, const std::string& name) {
    const std::string text = tool("xprop", {"-id", hex(id), name});
    // xprop reports a missing property in words, which become the empty string here.
    return text.find("not found") != std::string::npos || text.find("no such atom") != std::string::npos ? ""
                                                                                                           : text;
}

RgbImage screenshot(WindowId id) { return decodePpm(tool("import", {"-window", hex(id), "-depth", "8", "ppm:-"})); }

RgbImage screenshotOfScreen() { return decodePpm(tool("import", {"-window", "root", "-depth", "8", "ppm:-"})); }

namespace {
// A window that shows only one colour has not been drawn yet.
bool drawn(const RgbImage& image) {
    // Starts at the second pixel and compares with the first; an empty image, as a failed
    // screenshot gives, counts as not drawn.
    for (size_t i = 3; i + 2 < image.rgb.size(); i += 3) {
        if (image.rgb[i] != image.rgb[0] || image.rgb[i + 1] != image.rgb[1] || image.rgb[i + 2] != image.rgb[2]) {
            return true;
        }
    }
    return false;
}
}  // namespace

RgbImage settledScreenshot(WindowId id) {
    RgbImage last = screenshot(id);
    // Two equal pictures are not enough, since a blank window is also stable; the picture must
    // show at least two colours. After 10 seconds the latest picture is returned even if it never
    // settled.
    waitUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            RgbImage next = screenshot(id);
            const bool same = drawn(next) && next.rgb == last.rgb;
            last = std::move(next);
            return same;
        },
        10);
    return last;
}

void click(WindowId id, int x, int y) {
    tool("xdotool", {"mousemove", "--window", std::to_string(id), std::to_string(x), std::to_string(y), "click", "1"});
}

void clickAt(int screenX, int screenY) {
    tool("xdotool", {"mousemove", std::to_string(screenX), std::to_string(screenY), "click", "1"});
}

void moveMouse(int screenX, int screenY) { tool("xdotool", {"mousemove", std::to_string(screenX), std::to_string(screenY)}); }

// With --sync xdotool returns once the window has the focus, so keys sent next go to it.
void focus(WindowId id) { tool("xdotool", {"windowfocus", "--sync", std::to_string(id)}); }

void key(const std::string& keys) {
    // Names are split at blanks and sent by one xdotool run: "ctrl+a Return" becomes two strokes,
    // 50 ms apart.
    std::istringstream names(keys);
    std::vector<std::string> args = {"key", "--delay", "50"};
    std::string name;
    while (names >> name) args.push_back(name);
    tool("xdotool", args);
}

void keyDown(const std::string& key) { tool("xdotool", {"keydown", key}); }

void keyUp(const std::string& key) { tool("xdotool", {"keyup", key}); }

}  // namespace desktop
