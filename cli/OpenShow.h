// How every command opens the show it is given: its problems told as
// "path:line: error|warning: text", one a line, and why it cannot be opened
// as "vestara: ..." on stderr.
#pragma once

#include <cstdio>
#include <string>

#include "show/Show.h"

// Opens the show at `path` and, with `load`, loads it; the problems go to
// `problemsTo`. False when it cannot be opened or, with `load`, does not load.
bool openShow(Show& show, const std::string& path, const ShowOverrides& overrides, Show::Output output, bool load,
              std::FILE* problemsTo);
