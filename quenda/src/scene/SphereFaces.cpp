/*
 * Collects the vertex indices of the faces whose bounding boxes touch a sphere, skipping faces and
 * vertices that are out of range. The box test may keep a face whose triangle the sphere misses,
 * but it drops none that it reaches.
 */
#include "scene/SphereFaces.h"

#include <algorithm>

#include "scene/Object3D.h"

namespace quenda {

void facesInSphere(const Object3D& object, const glm::vec3& center, float radius, const uint32_t* candidates,
                   size_t count, std::vector<uint32_t>& indices) {
    const size_t vertices = object.vertices.size();
    const OVertex* v = object.vertices.data();
    const float r2 = radius * radius;
    for (size_t i = 0; i < count; ++i) {
        // Without a list, count still bounds the loop and the faces are 0 to count - 1.
        const uint32_t f = candidates ? candidates[i] : static_cast<uint32_t>(i);
        if (f >= object.faces.size()) continue;
        const OFace& face = object.faces[f];
        if (face.v[0] >= vertices || face.v[1] >= vertices || face.v[2] >= vertices) continue;
        const OVertex& a = v[face.v[0]];
        const OVertex& b = v[face.v[1]];
        const OVertex& c = v[face.v[2]];
        const glm::vec3 lo(std::min(a.x, std::min(b.x, c.x)), std::min(a.y, std::min(b.y, c.y)),
                           std::min(a.z, std::min(b.z, c.z)));
        const glm::vec3 hi(std::max(a.x, std::max(b.x, c.x)), std::max(a.y, std::max(b.y, c.y)),
                           std::max(a.z, std::max(b.z, c.z)));
        // From the centre to the nearest point of the box, zero when the centre is inside. A box
        // from 0 to 1 and a centre at (3, 0.5, 0.5) give (-2, 0, 0), so a radius of 2 just touches
        // and is kept.
        const glm::vec3 d = glm::clamp(center, lo, hi) - center;
        if (glm::dot(d, d) > r2) continue;
        indices.push_back(face.v[0]);
        indices.push_back(face.v[1]);
        indices.push_back(face.v[2]);
    }
}

}  // namespace quenda
