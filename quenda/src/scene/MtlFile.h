#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace quenda {

// One material of a Wavefront MTL file.
struct MtlMaterial {
    std::string name;
    glm::vec4 diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    std::string diffuseMap;  // as written in the file
};

// The materials of an MTL file's text; unknown statements are skipped.
std::vector<MtlMaterial> parseMtl(const std::string& text);

}  // namespace quenda
