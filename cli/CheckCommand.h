// vestara check: reads a show the way the player does, draws nothing, and
// prints every problem as "path:line: error: text" or "...: warning: text".
#pragma once

#include <string>

// Runs the command; 1 when the show has errors, else 0. With `grid`, the
// music's time grid follows, a line a row. With `script` (a file, or "-" for
// standard input), that text is checked in place of the show's script.
int runCheck(const std::string& show, bool grid = false, const std::string& script = std::string());
