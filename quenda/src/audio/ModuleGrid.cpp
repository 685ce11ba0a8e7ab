#include "ModuleGrid.h"

#include <libopenmpt/libopenmpt.h>

#include <cstring>
#include <memory>

#include "quenda/CXAudio.h"

namespace quenda {

namespace {

// Frames the lead copy renders at once: no row is shorter.
constexpr size_t kStep = 64;
// A module that plays longer than this is cut here.
constexpr uint64_t kMostFrames = uint64_t(3) * 3600 * XAUDIO_RATE;

struct ModuleDeleter {
    void operator()(openmpt_module* m) const { openmpt_module_destroy(m); }
};
using Module = std::unique_ptr<openmpt_module, ModuleDeleter>;

// A copy that only keeps time: no samples, one pass, no interpolation.
Module timingCopy(const void* data, size_t size, std::string* error) {
    const openmpt_module_initial_ctl ctls[] = {
        {"load.skip_samples", "1"},
        {"load.skip_plugins", "1"},
        {"play.at_end", "stop"},
        {nullptr, nullptr},
    };
    int code = 0;
    const char* message = nullptr;
    openmpt_module* module = openmpt_module_create_from_memory2(
        data, size, openmpt_log_func_silent, nullptr, openmpt_error_func_store, nullptr, &code, &message, ctls);
    if (!module && error) *error = message && *message ? message : openmpt_error_string(code);
    if (message) openmpt_free_string(message);
    if (module) openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    return Module(module);
}

struct Position {
    int32_t order = -1;
    int32_t row = -1;
    bool operator!=(const Position& o) const { return order != o.order || row != o.row; }
};

Position positionOf(openmpt_module* m) {
    return {openmpt_module_get_current_order(m), openmpt_module_get_current_row(m)};
}

}  // namespace

void ModuleGrid::storedRowsPerBeat(const void* data, size_t size, int& rowsPerBeat, int& rowsPerBar) {
    rowsPerBeat = rowsPerBar = 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (size < 0x20 || std::memcmp(bytes, "IMPM", 4) != 0) return;
    rowsPerBeat = bytes[0x1E];
    rowsPerBar = bytes[0x1F];
    if (rowsPerBeat == 0 || rowsPerBar < rowsPerBeat) rowsPerBeat = rowsPerBar = 0;
}

// A row starts at the first frame rendered after the module moves to it.
// The lead copy renders ahead in steps; when its row changes within a step,
// the second copy, one step behind, renders that step frame by frame and
// finds the frame where it did.
bool ModuleGrid::read(const void* data, size_t size, MusicGrid& grid, std::string& error) {
    if (!data || size == 0) {
        error = "no data";
        return false;
    }
    Module lead = timingCopy(data, size, &error);
    Module behind = timingCopy(data, size, nullptr);
    if (!lead || !behind) return false;
    grid = MusicGrid();
    int rowsPerBeat = 0, rowsPerBar = 0;
    storedRowsPerBeat(data, size, rowsPerBeat, rowsPerBar);
    grid.setRowsPerBeat(rowsPerBeat, rowsPerBar);
    const int32_t channels = openmpt_module_get_num_channels(lead.get());
    grid.setChannels(channels);

    float scratch[kStep];
    uint64_t frames = 0;
    Position current, leadAt;
    auto rowStarts = [&](const Position& at, uint64_t frame) {
        const double time = static_cast<double>(frame) / XAUDIO_RATE;
        const int32_t pattern = openmpt_module_get_order_pattern(lead.get(), at.order);
        grid.addRow({time, at.order, pattern, at.row});
        for (int32_t c = 0; c < channels; ++c) {
            const uint8_t note = openmpt_module_get_pattern_row_channel_command(lead.get(), pattern, at.row, c,
                                                                                OPENMPT_MODULE_COMMAND_NOTE);
            // 1 to 120 are notes; higher values release or cut one.
            if (note >= 1 && note <= 120) grid.addNote(c, time);
        }
        current = at;
    };
    while (frames < kMostFrames) {
        const size_t n = openmpt_module_read_float_mono(lead.get(), XAUDIO_RATE, kStep, scratch);
        if (n == 0) break;
        const Position now = positionOf(lead.get());
        if (!(now != leadAt)) {
            openmpt_module_read_float_mono(behind.get(), XAUDIO_RATE, n, scratch);
            frames += n;
            continue;
        }
        leadAt = now;
        for (size_t i = 0; i < n; ++i) {
            openmpt_module_read_float_mono(behind.get(), XAUDIO_RATE, 1, scratch);
            const Position at = positionOf(behind.get());
            if (at != current) rowStarts(at, frames + i);
        }
        frames += n;
    }
    grid.finish(MusicGrid::MODULE, static_cast<double>(frames) / XAUDIO_RATE);
    return true;
}

}  // namespace quenda
