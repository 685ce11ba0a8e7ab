// Finds the rows a module plays and when each starts, to the frame of the
// mix, with the notes of each channel.
#pragma once

#include <cstddef>
#include <string>

#include "quenda/MusicGrid.h"

namespace quenda {

class ModuleGrid {
public:
    // The module's grid; false, with the reason in `error`, when the bytes
    // are no module.
    static bool read(const void* data, size_t size, MusicGrid& grid, std::string& error);

    // Rows of a beat and of a bar as the file stores them (the row
    // highlights of Impulse Tracker files and their successors); 0 when it
    // does not say.
    static void storedRowsPerBeat(const void* data, size_t size, int& rowsPerBeat, int& rowsPerBar);
};

}  // namespace quenda
