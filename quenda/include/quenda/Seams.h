// Test seams: a fake clock, scripted key states, a message handler that can
// throw instead of ending the process, and an optional call trace.
//
// Everything here is process-wide and off by default; the player never turns
// any of it on.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenda {
namespace seams {

// Thrown by the handler that throwOnFatal() installs.
struct FatalMessage : std::runtime_error {
    FatalMessage(const std::string& text, const std::string& caption, int status)
        : std::runtime_error(text), caption(caption), status(status) {}
    std::string caption;
    int status;
};

// Receives every message box instead of the screen. For a fatal message
// (status: the exit status it would end the process with; 0 for a message
// that is not fatal) the handler is expected to throw; if it returns, the
// process ends as usual.
using MessageHandler = std::function<void(const std::string& text, const std::string& caption, int status)>;
void setMessageHandler(MessageHandler handler);
// Installs a handler that records non-fatal messages and throws FatalMessage.
void throwOnFatal();
const std::vector<std::string>& messages();

// Fake clock: GetTickCount returns `start`, moved on by `msPerPump` at every
// event pump (CQuenda::StillAlive) and by advanceClock. TickMicros follows it.
void useFakeClock(uint32_t start, uint32_t msPerPump);
void advanceClock(uint32_t ms);
void useRealClock();

// Paced sound output: while on, the default sound output (device 1) is one
// that takes the mix at `speed` times the nominal rate by TickMicros, a
// buffer of 1024 frames at a time, as a sound card whose clock runs fast or
// slow would. It hears with no latency beyond its buffer and keeps every
// frame it took, taken from `startMicros` on at that pace.
struct PacedAudio {
    double speed = 0;
    uint64_t startMicros = 0;
    std::vector<float> frames;  // interleaved stereo
};
void usePacedAudio(double speed);
const PacedAudio& pacedAudio();

// Scripted keys: CXKbd::KeyState asks the script, given the key and the number
// of event pumps so far, instead of the keyboard.
using KeyScript = std::function<bool(int vk, uint32_t pump)>;
void scriptKeys(KeyScript script);
// A press of the key shorter than a frame: it goes down and up again in the
// window's event queue before the next pump, as a quick tap does. False
// without a window.
bool pressKey(int vk);
uint32_t pumpCount();

// Antialiasing by the given method instead of the one chosen for the GL
// renderer (multisampling, or a filter on a renderer that draws with the
// CPU); takes effect when the frame is next built.
enum class AntialiasMethod { Chosen, Multisample, Filter };
void forceAntialiasMethod(AntialiasMethod method);

// Call trace: one line per engine operation, "Module.Operation(args)".
void enableTrace(bool on);
bool tracing();
const std::vector<std::string>& traceLines();
void clearTrace();
void addTrace(std::string line);

// Turns every seam off and clears what they recorded.
void reset();

namespace detail {
inline void appendArgs(std::ostringstream&) {}
template <class A, class... R>
void appendArgs(std::ostringstream& os, const A& a, const R&... rest) {
    os << a;
    if (sizeof...(rest) > 0) os << ", ";
    appendArgs(os, rest...);
}
}  // namespace detail

template <class... A>
inline void trace(const char* module, const char* op, const A&... args) {
    if (!tracing()) return;
    std::ostringstream os;
    os << module << '.' << op << '(';
    detail::appendArgs(os, args...);
    os << ')';
    addTrace(os.str());
}

}  // namespace seams
}  // namespace quenda
