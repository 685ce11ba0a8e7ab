// vestara frames: PNG pictures of a show at the given times, each drawn at
// its time alone (effects that build on earlier frames look as after a seek).
#pragma once

#include <string>
#include <vector>

// Writes PREFIX-SECONDS.png for each time, SECONDS as given, and prints each
// name on stdout. Exit status as for the other commands.
int runFrames(const std::string& show, const std::string& prefix, const std::vector<std::string>& times);
