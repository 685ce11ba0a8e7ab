/*
 * Sorts an object's faces into a tree of boxes, stopping at the depth and leaf size that
 * parseOctreeSettings reads. build picks the usable faces and split recurses, appending to nodes_
 * and linking nodes by index, with node 0 as the root. A face goes to a single child, chosen by
 * its centre, so the boxes of siblings may overlap. The object's bounds must be up to date before
 * build.
 */
#include "scene/Octree.h"

#include <sstream>

#include "scene/Object3D.h"

namespace quenda {

OctreeSettings parseOctreeSettings(const std::string& text) {
    OctreeSettings settings;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string key;
        int value = 0;
        // Blank lines, and keys without a number, are skipped; if a key comes twice, the last
        // valid value stays.
        if (!(in >> key >> value)) continue;
        // Depth 0 is allowed and leaves the root as the only node.
        if (key == "depth" && value >= 0) settings.depth = value;
        if (key == "leaf" && value > 0) settings.leaf = value;
    }
    return settings;
}

namespace {
glm::vec3 corner(const Object3D& o, const OFace& f, int k) {
    const OVertex& v = o.vertices[f.v[k]];
    return glm::vec3(v.x, v.y, v.z);
}
}  // namespace

void Octree::build(const Object3D& object, const OctreeSettings& settings) {
    nodes_.clear();
    std::vector<uint32_t> faces;
    const size_t n = object.vertices.size();
    for (uint32_t i = 0; i < object.faces.size(); ++i) {
        const OFace& f = object.faces[i];
        // corner reads the vertices unchecked, so faces with an index out of range are dropped
        // here.
        if (f.v[0] < n && f.v[1] < n && f.v[2] < n) faces.push_back(i);
    }
    split(object, std::move(faces), object.boundsMin, object.boundsMax, 0, settings);
}

int Octree::split(const Object3D& object, std::vector<uint32_t> faces, glm::vec3 min, glm::vec3 max, int depth,
                  const OctreeSettings& settings) {
    // Nodes are reached by index throughout, because the recursion appends to nodes_ and may move
    // them in memory.
    const int index = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    // The node's box holds its faces whole.
    glm::vec3 lo = max, hi = min;
    for (uint32_t f : faces) {
        for (int k = 0; k < 3; ++k) {
            lo = glm::min(lo, corner(object, object.faces[f], k));
            hi = glm::max(hi, corner(object, object.faces[f], k));
        }
    }
    // Only the root can be empty; its box shrinks to the middle point.
    if (faces.empty()) lo = hi = (min + max) * 0.5f;
    nodes_[static_cast<size_t>(index)].min = lo;
    nodes_[static_cast<size_t>(index)].max = hi;
    if (depth >= settings.depth || faces.size() <= static_cast<size_t>(settings.leaf)) {
        nodes_[static_cast<size_t>(index)].faces = std::move(faces);
        return index;
    }
    const glm::vec3 mid = (min + max) * 0.5f;
    std::vector<uint32_t> parts[8];
    for (uint32_t f : faces) {
        const OFace& face = object.faces[f];
        const glm::vec3 c = (corner(object, face, 0) + corner(object, face, 1) + corner(object, face, 2)) / 3.0f;
        // One bit per axis: a centre of (3, 1, 5) with mid (2, 2, 2) gives 1 + 4 = 5. A centre on
        // the plane goes to the upper side.
        const int octant = (c.x >= mid.x ? 1 : 0) | (c.y >= mid.y ? 2 : 0) | (c.z >= mid.z ? 4 : 0);
        parts[octant].push_back(f);
    }
    for (int o = 0; o < 8; ++o) {
        if (parts[o].size() == faces.size()) {
            // Every face in one octant: splitting gets nowhere.
            nodes_[static_cast<size_t>(index)].faces = std::move(faces);
            return index;
        }
    }
    for (int o = 0; o < 8; ++o) {
        if (parts[o].empty()) continue;
        // Octant 5 takes the upper half in x and z and the lower half in y.
        const glm::vec3 cmin((o & 1) ? mid.x : min.x, (o & 2) ? mid.y : min.y, (o & 4) ? mid.z : min.z);
        const glm::vec3 cmax((o & 1) ? max.x : mid.x, (o & 2) ? max.y : mid.y, (o & 4) ? max.z : mid.z);
        const int child = split(object, std::move(parts[o]), cmin, cmax, depth + 1, settings);
        nodes_[static_cast<size_t>(index)].children[o] = child;
    }
    return index;
}

size_t Octree::leafCount() const {
    size_t count = 0;
    for (const Node& n : nodes_) {
        bool leaf = true;
        for (int c : n.children) leaf = leaf && c < 0;
        if (leaf) ++count;
    }
    return count;
}

}  // namespace quenda
