// Where a show is loaded, running out of memory ends in one message, not in
// std::terminate: the hosts and the library's own load points call this.
#pragma once

#include <functional>
#include <string>

// Runs `load`; true when it ran to its end. When an allocation fails on the
// way, what `load` had taken is given back as it unwinds, and `error` says
// "not enough memory to load FILE".
bool loadWithinMemory(const std::string& file, const std::function<void()>& load, std::string& error);
