#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace quenda {

struct Object3D;

// How an octree is built: how deep it may go, and how few faces a node may
// hold before it stops splitting.
struct OctreeSettings {
    int depth = 5;
    int leaf = 64;
};

// "depth N" and "leaf N" lines; "#" starts a comment. Missing: defaults.
OctreeSettings parseOctreeSettings(const std::string& text);

// An axis-aligned bounding-box octree over an object's faces. Each face
// lives in one leaf (the one holding its centre); a node's box grows to hold
// its faces whole.
class Octree {
public:
    struct Node {
        glm::vec3 min{0.0f}, max{0.0f};
        int children[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        std::vector<uint32_t> faces;  // leaves only
    };

    void build(const Object3D& object, const OctreeSettings& settings);
    const std::vector<Node>& nodes() const { return nodes_; }
    // The leaves whose boxes pass the test, in tree order.
    template <class Test>
    void leaves(Test test, std::vector<int>& out) const {
        out.clear();
        if (!nodes_.empty()) visit(0, test, out);
    }
    size_t leafCount() const;

private:
    template <class Test>
    void visit(int index, Test& test, std::vector<int>& out) const {
        const Node& n = nodes_[static_cast<size_t>(index)];
        if (!test(n.min, n.max)) return;
        bool leaf = true;
        for (int c : n.children) {
            if (c >= 0) {
                leaf = false;
                visit(c, test, out);
            }
        }
        if (leaf) out.push_back(index);
    }
    int split(const Object3D& object, std::vector<uint32_t> faces, glm::vec3 min, glm::vec3 max, int depth,
              const OctreeSettings& settings);

    std::vector<Node> nodes_;
};

}  // namespace quenda
