// What the fuzz targets share: one headless engine per process, whose fatal
// messages throw, and whose file layer serves the input as a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "quenda/Quenda.h"

class FuzzEngine {
public:
    // The engine of this process, made on first use.
    static FuzzEngine& get();

    CQuenda& quenda() { return quenda_; }
    // Makes the input the file `name` of the engine's files (the only one
    // served from memory: other names go to the disk as usual).
    void provide(const std::string& name, const uint8_t* data, size_t size);

private:
    FuzzEngine();
    CQuenda quenda_;
    CXDebug::Catching catching_;
};
