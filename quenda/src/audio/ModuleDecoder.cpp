#include "ModuleDecoder.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>

#include "quenda/CXAudio.h"

namespace quenda {
namespace {

uint64_t toFrames(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
    return static_cast<uint64_t>(std::llround(seconds * XAUDIO_RATE));
}

}  // namespace

openmpt_module* ModuleDecoder::create(const void* data, size_t size, bool loop, std::string* error) {
    // "continue": a read at the end returns nothing once, then the module
    // goes on from its restart point; that is where a loop wraps.
    const openmpt_module_initial_ctl ctls[] = {
        {"play.at_end", loop ? "continue" : "stop"},
        // Notes that sound across the seek point are picked up where they are.
        {"seek.sync_samples", "1"},
        {nullptr, nullptr},
    };
    int code = 0;
    const char* message = nullptr;
    openmpt_module* module = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                                openmpt_error_func_store, nullptr, &code, &message,
                                                                ctls);
    if (!module && error) *error = message && *message ? message : openmpt_error_string(code);
    if (message) openmpt_free_string(message);
    return module;
}

std::unique_ptr<ModuleDecoder> ModuleDecoder::open(const void* data, size_t size, uint32_t flags,
                                                   std::string& error) {
    if (!data || size == 0) {
        error = "no data";
        return nullptr;
    }
    const bool loop = (flags & XAUDIO_LOOP) != 0;
    openmpt_module* module = create(data, size, loop, &error);
    if (!module) return nullptr;
    std::unique_ptr<ModuleDecoder> decoder(new ModuleDecoder(module, loop));
    if (flags & XAUDIO_MUSIC_RAMPS) {
        openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, 5);
    }
    if (flags & XAUDIO_MUSIC_SURROUND) {
        openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 150);
    }
    if (loop) decoder->findLoopStart(data, size);
    return decoder;
}

ModuleDecoder::ModuleDecoder(openmpt_module* module, bool loop)
    : module_(module), loop_(loop), scratch_(kDecodeChunk * 2) {
    length_ = toFrames(openmpt_module_get_duration_seconds(module));
}

ModuleDecoder::~ModuleDecoder() { openmpt_module_destroy(module_); }

uint32_t ModuleDecoder::rate() const { return XAUDIO_RATE; }

// Plays a second copy past its end to see where it goes on. A module that
// loops with a jump back goes on at the jump's target, not at the start.
void ModuleDecoder::findLoopStart(const void* data, size_t size) {
    openmpt_module* probe = create(data, size, true, nullptr);
    if (!probe) return;
    std::vector<float> buffer(kDecodeChunk * 2);
    openmpt_module_set_position_seconds(probe, openmpt_module_get_duration_seconds(probe));
    for (int reads = 0; reads < 64; ++reads) {
        if (!openmpt_module_read_interleaved_float_stereo(probe, XAUDIO_RATE, kDecodeChunk, buffer.data())) break;
    }
    openmpt_module_read_interleaved_float_stereo(probe, XAUDIO_RATE, 1, buffer.data());
    const int32_t order = openmpt_module_get_current_order(probe);
    const int32_t row = openmpt_module_get_current_row(probe);
    if (order > 0 || row > 0) {
        loopStart_ = std::min(length_, toFrames(openmpt_module_set_position_order_row(probe, order, row)));
    }
    openmpt_module_destroy(probe);
}

size_t ModuleDecoder::read(float* stereo, size_t frames) {
    size_t got = 0;
    int empty = 0;
    while (got < frames) {
        const size_t n = openmpt_module_read_interleaved_float_stereo(module_, XAUDIO_RATE, frames - got, stereo + 2 * got);
        if (n == 0) {
            // The end: a looping module goes on with the next read.
            if (!loop_ || ++empty > 1) break;
            position_ = loopStart_;
            continue;
        }
        empty = 0;
        got += n;
        position_ += n;
    }
    return got;
}

// The library lands on the start of a row, at or after the time asked for.
// Back off until it lands before, then decode forward to the frame.
void ModuleDecoder::seek(uint64_t frame) {
    if (length_ > 0) frame = std::min(frame, length_);
    const double target = static_cast<double>(frame) / XAUDIO_RATE;
    double asked = target;
    double landed = openmpt_module_set_position_seconds(module_, asked);
    for (double back = 0.05; landed > target + 1e-9 && asked > 0; back *= 2) {
        asked = std::max(0.0, target - back);
        landed = openmpt_module_set_position_seconds(module_, asked);
    }
    position_ = std::min(frame, static_cast<uint64_t>(std::llround(std::max(0.0, landed) * XAUDIO_RATE)));
    while (position_ < frame) {
        const size_t n = openmpt_module_read_interleaved_float_stereo(
            module_, XAUDIO_RATE, static_cast<size_t>(std::min<uint64_t>(kDecodeChunk, frame - position_)),
            scratch_.data());
        if (n == 0) break;
        position_ += n;
    }
}

}  // namespace quenda
