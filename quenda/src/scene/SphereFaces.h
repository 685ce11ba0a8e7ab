#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace quenda {

struct Object3D;

// The faces a light's sphere can reach, as element indices (three a face):
// those whose bounding boxes meet the sphere, given in the object's own
// space. `candidates` lists the faces to look at; null looks at them all.
// Appends to `indices`.
void facesInSphere(const Object3D& object, const glm::vec3& center, float radius, const uint32_t* candidates,
                   size_t count, std::vector<uint32_t>& indices);

}  // namespace quenda
