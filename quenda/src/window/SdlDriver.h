// SDL's video drivers that open no window anyone sees.
#pragma once

#include <cstring>

namespace quenda {

// `driver` (an SDL video driver's name, or null) is offscreen or dummy.
inline bool drawsNowhere(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace quenda
