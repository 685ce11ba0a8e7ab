// Tracker modules made by the tests, of a speed and tempo they know.
#pragma once

#include <string>
#include <vector>

// A module of `patterns` patterns of 64 rows at `speed` ticks a row and
// `tempo` (a tick lasts 2.5 / tempo s): channel 1 plays a short click on
// every fourth row, channel 2 a note on the rows listed in `second`. With
// `breakAt` >= 0 the first pattern breaks to the next after that row.
std::string testModule(int speed, int tempo, int patterns, const std::vector<int>& second = {}, int breakAt = -1);
