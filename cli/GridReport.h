// vestara check --grid: the music's time grid as text, a line a row.
#pragma once

#include <string>

class XMusicValues;

// Where the grid comes from, its tempo and counts, then each row: its time,
// number, the beat and bar it starts, and its place in a module.
std::string gridReport(XMusicValues& music);
