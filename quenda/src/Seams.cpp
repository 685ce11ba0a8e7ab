/*
 * Keeps the test settings in one function-local State and hands them to the engine. The functions
 * in seams fill it in; those in seams::detail answer the modules from it, and where a seam is off
 * they report false or null so that the caller uses the real thing. Pumps drive both the scripted
 * keys and, while it is in use, the fake clock. The state is shared by the whole process, so a
 * setting lasts until it is changed or reset() is called.
 */
#include "quenda/Seams.h"

#include <utility>

namespace quenda {
namespace seams {
namespace {

struct State {
    MessageHandler messageHandler;
    std::vector<std::string> messages;
    bool fakeClock = false;
    uint32_t clock = 0;
    uint64_t micros = 0;
    uint32_t msPerPump = 0;
    KeyScript keys;
    uint32_t pumps = 0;
    bool paced = false;
    PacedAudio pacedAudio;
    bool tracing = false;
    std::vector<std::string> trace;
    AntialiasMethod antialias = AntialiasMethod::Chosen;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void setMessageHandler(MessageHandler handler) { state().messageHandler = std::move(handler); }

void throwOnFatal() {
    setMessageHandler([](const std::string& text, const std::string& caption, int status) {
        // A nonzero status throws, so handleMessage does not return to its caller. Only messages
        // with status 0 reach the list that messages() shows.
        if (status != 0) throw FatalMessage(text, caption, status);
        state().messages.push_back(caption + ": " + text);
    });
}

const std::vector<std::string>& messages() { return state().messages; }

void useFakeClock(uint32_t start, uint32_t msPerPump) {
    state().fakeClock = true;
    state().clock = start;
    // Widened before multiplying: 5,000,000 ms is 5,000,000,000 microseconds, which would not fit
    // in 32 bits.
    state().micros = uint64_t{start} * 1000;
    state().msPerPump = msPerPump;
}

void advanceClock(uint32_t ms) {
    state().clock += ms;
    state().micros += uint64_t{ms} * 1000;
}

void useRealClock() { state().fakeClock = false; }

void usePacedAudio(double speed) {
    state().paced = true;
    // The record is replaced in place, so its address stays the same for an output that already
    // refers to it.
    state().pacedAudio = PacedAudio();
    state().pacedAudio.speed = speed;
}

const PacedAudio& pacedAudio() { return state().pacedAudio; }

void scriptKeys(KeyScript script) { state().keys = std::move(script); }

uint32_t pumpCount() { return state().pumps; }

void forceAntialiasMethod(AntialiasMethod method) { state().antialias = method; }

void enableTrace(bool on) { state().tracing = on; }
bool tracing() { return state().tracing; }
const std::vector<std::string>& traceLines() { return state().trace; }
void clearTrace() { state().trace.clear(); }
void addTrace(std::string line) { state().trace.push_back(std::move(line)); }

void reset() { state() = State(); }

namespace detail {

void notePump() {
    State& s = state();
    // Pumps count under the real clock too, because the key script is asked by pump number.
    ++s.pumps;
    if (s.fakeClock) {
        s.clock += s.msPerPump;
        s.micros += uint64_t{s.msPerPump} * 1000;
    }
}

bool fakeTicks(uint32_t& now) {
    if (!state().fakeClock) return false;
    now = state().clock;
    return true;
}

bool fakeMicros(uint64_t& now) {
    if (!state().fakeClock) return false;
    now = state().micros;
    return true;
}

PacedAudio* pacedAudio() { return state().paced ? &state().pacedAudio : nullptr; }

bool scriptedKey(int vk, bool& down) {
    if (!state().keys) return false;
    down = state().keys(vk, state().pumps);
    return true;
}

AntialiasMethod antialiasMethod() { return state().antialias; }

bool scriptedKeyBefore(int vk, bool& down) {
    if (!state().keys) return false;
    // After three pumps scriptedKey asks the script about 3 and this asks about 2. Before the
    // first pump the key counts as up; without the check, 0 - 1 would wrap to the largest
    // uint32_t.
    down = state().pumps > 0 && state().keys(vk, state().pumps - 1);
    return true;
}

bool handleMessage(const std::string& text, const std::string& caption, int status) {
    if (!state().messageHandler) return false;
    state().messageHandler(text, caption, status);
    return true;
}

}  // namespace detail
}  // namespace seams
}  // namespace quenda
