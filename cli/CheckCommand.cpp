#include "CheckCommand.h"

#include <cstdio>

int runCheck(const std::string& show) {
    std::fprintf(stderr, "vestara: check %s: not yet\n", show.c_str());
    return 0;
}
