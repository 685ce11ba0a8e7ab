/*
 * Builds the text table of a music grid: a summary line, a heading, then one line for each grid
 * row in order. The formatted pieces go through one helper that appends to the string being
 * returned, so a table line can be put together from several calls.
 */
#include "GridReport.h"

#include <cstdarg>
#include <cstdio>

#include "music/XMusicValues.h"
#include "resources/XSoundTrackResource.h"

namespace {

void add(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// One call appends at most 255 characters; vsnprintf cuts longer text to fit `line`.
void add(std::string& out, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

}  // namespace

std::string gridReport(XMusicValues& music) {
    std::string out;
    const MusicGrid& grid = music.grid();
    const std::string file = music.soundTrack() ? music.soundTrack()->getFileName() : "no music";
    add(out,
        "grid of %s: %s; %.2f beats a minute, %d rows a beat, %d rows a bar; %zu rows, %zu beats, "
        "%zu bars over %.3f s\n",
        file.c_str(), music.gridSource().c_str(), grid.bpm(), grid.rowsPerBeat(), grid.rowsPerBar(), grid.rows().size(),
        grid.beats().size(), grid.bars().size(), grid.length());
    // Order, pattern and row numbers are printed for a module alone, so the same flag decides both
    // the heading and the extra columns.
    const bool module = grid.source() == MusicGrid::MODULE;
    add(out, "%10s %6s %6s %6s%s\n", "time (s)", "row", "beat", "bar", module ? "  order pattern row" : "");
    for (size_t i = 0; i < grid.rows().size(); ++i) {
        const MusicRow& row = grid.rows()[i];
        // Numbered as the curves number them; a row that starts none has a blank.
        const bool beat = grid.beatPhase(row.time) < 1e-9 && grid.beatAt(row.time) >= 0;
        const bool bar = grid.barPhase(row.time) < 1e-9 && grid.barAt(row.time) >= 0;
        // An empty text still fills its six columns, which keeps the rows aligned.
        const std::string beatText = beat ? std::to_string(grid.beatAt(row.time)) : "";
        const std::string barText = bar ? std::to_string(grid.barAt(row.time)) : "";
        add(out, "%10.3f %6zu %6s %6s", row.time, i, beatText.c_str(), barText.c_str());
        if (module) add(out, "  %5d %7d %3d", row.order, row.pattern, row.row);
        add(out, "\n");
    }
    return out;
}
