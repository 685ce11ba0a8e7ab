#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/Object3D.h"

class CXXfs;

namespace quenda {

// Loads a texture for a material: a file path, or the bytes of a texture
// embedded in the object file. Returns 0 when it cannot.
struct TextureLoader {
    std::function<uint32_t(const std::string& path)> fromFile;
    std::function<uint32_t(const std::vector<uint8_t>& bytes, const std::string& name)> fromMemory;
};

// Reads an object file (every format Assimp knows) through the engine's
// files: all meshes become one object with a material slot per material.
// Null with `error` set when the file does not load.
std::unique_ptr<Object3D> loadObjectFile(CXXfs& files, const std::string& path, const TextureLoader& textures,
                                         std::string& error);

// Puts the object into its pose at `seconds` of its animation.
void poseObject(Object3D& object, double seconds);

// The folder part of a path, with its final slash; empty for none.
std::string folderOf(const std::string& path);

}  // namespace quenda
