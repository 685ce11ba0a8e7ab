// "Did you mean": the known name a misspelt one was most likely meant to be.
#pragma once

#include <string>
#include <vector>

// The name of `known` that differs from `written` only in letter case, else
// the one fewest edits away (a swap of two neighbours is one), when it is
// close enough to be a slip; empty when none is.
std::string nearestName(const std::string& written, const std::vector<std::string>& known);
