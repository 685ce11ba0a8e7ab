#include "FuzzEngine.h"

#include <cstdlib>
#include <vector>

FuzzEngine& FuzzEngine::get() {
    static FuzzEngine* engine = new FuzzEngine;  // lives to the end of the process
    return *engine;
}

FuzzEngine::FuzzEngine() {
    // Inputs go through the file cache: it is read before the disk.
    quenda_.Fsf()->Init(256u << 20);
}

void FuzzEngine::provide(const std::string& name, const uint8_t* data, size_t size) {
    CXFsf& cache = *quenda_.Fsf();
    cache.Clear();
    cache.Store(name, std::vector<uint8_t>(data, data + size));
}

// Before anything starts SDL: no window, no message box, no sound card.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return 0;
}
