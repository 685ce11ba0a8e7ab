// vestara check: reads a show the way the player does, draws nothing, and
// prints every problem as "path:line: error: text" or "...: warning: text".
#pragma once

#include <string>

// Runs the command; 1 when the show has errors, else 0.
int runCheck(const std::string& show);
