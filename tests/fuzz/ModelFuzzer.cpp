// Model loading through the importer and the engine's files: the input's
// first byte picks the file name's extension (the importer chooses its
// reader by it), the rest is the file, written to disk (the importer asks
// whether a file exists before it reads it). Loaded objects are animated,
// drawn headless and copied.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzEngine.h"

namespace {

// Where the input is written, gone with the process.
struct ScratchFolder {
    ScratchFolder() {
        char pattern[] = "/tmp/vestara-fuzz-model-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "/tmp";
    }
    ~ScratchFolder() { rmdir(path.c_str()); }
    std::string path;
};

const char* const kExtensions[] = {".obj", ".gltf", ".glb", ".md2", ".md3", ".3ds", ".ply",
                                   ".stl", ".dae",  ".fbx", ".x",   ".off", ".ms3d"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t kinds = sizeof(kExtensions) / sizeof(kExtensions[0]);
    static const ScratchFolder folder;
    const std::string name = folder.path + "/model" + kExtensions[data[0] % kinds];
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    FuzzEngine& engine = FuzzEngine::get();
    CXO3d& objects = *engine.quenda().O3d();
    const uint32_t object = objects.LoadObject(name.c_str());
    if (object) {
        for (uint32_t frame : {0u, 1u, 7u, 1000000u}) {
            objects.SetActualFrame(object, frame, 0.5f);
            objects.DrawAllObject(object, 3);
        }
        const uint32_t copy = objects.DuplicateObject(object);
        objects.DestroyObject(copy);
    }
    objects.DestroyObject(object);
    std::remove(name.c_str());
    return 0;
}
