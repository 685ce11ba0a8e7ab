// Loses memory that the engine library allocated, and ends: a sanitizer
// build must report it however the leak suppressions are set.
#include "quenda/CXFsf.h"

int main() {
    auto* cache = new CXFsf();
    cache->Init(1 << 20);
    cache->Store("lost", std::vector<uint8_t>(4096, 1));
    return 0;
}
