/*
 * Sorts an object's faces into an octree, so that a draw sends the leaves in view or in reach of a
 * light instead of the whole object. Loading reads build settings from a file, builds the tree
 * over an object that is already loaded and puts the leaves' indices into one element buffer. Both
 * draws then look up the tree and its object by handle, make a box test in the object's own space
 * and pass it to drawLeaves, which collects the leaves and calls the renderer.
 */
#include "quenda/CXOctreeAABB.h"

#include <cstdio>
#include <string>

#include "Device.h"
#include "gl/GlMesh.h"
#include "quenda/CXO3d.h"
#include "quenda/CXXfs.h"
#include "quenda/Report.h"
#include "quenda/Seams.h"
#include "scene/Object3D.h"
#include "scene/Octree.h"

namespace quenda {

// An octree, its object, and the object's faces as element indices grouped
// by leaf and, within a leaf, by material slot.
struct OctreeObject {
    // A handle, not a pointer: the draws look the object up anew, so once it is gone they return
    // without drawing.
    uint32_t object = 0;
    Octree tree;
    std::vector<std::vector<GlMesh::Range>> leafRanges;  // by node index
    GLuint elements = 0;
    std::vector<GlMesh::Range> drawRanges;  // reused between draws
    // glDeleteBuffers needs the device's context to be current, so the code that drops a tree
    // calls makeCurrent first. Without GL, elements stays 0 and nothing is deleted.
    ~OctreeObject() {
        if (elements) glDeleteBuffers(1, &elements);
    }
};

}  // namespace quenda

CXOctreeAABB::CXOctreeAABB(quenda::Device& device, CXO3d& objects, CXXfs& files)
    : device_(device),
      objects_(objects),
      files_(files),
      trees_(std::make_unique<quenda::HandlePool<quenda::OctreeObject>>()) {}

CXOctreeAABB::~CXOctreeAABB() {
    // The pool is emptied by hand while the context is current, since the trees delete their
    // buffers as they go.
    device_.makeCurrent();
    trees_.reset();
}

uint32_t CXOctreeAABB::LoadAABBOctree(uint32_t object, const char* file) {
    quenda::seams::trace("CXOctreeAABB", "LoadAABBOctree", object, file ? file : "");
    const std::string path = CXXfs::NormalizePath(file);
    std::vector<uint8_t> bytes;
    if (!files_.LoadFile(path.c_str(), bytes, quenda::kOctreeLimit)) {
        quenda::reportf("OCTREE", "cannot load \"%s\": %s", path.c_str(), files_.LastError().c_str());
        return 0;
    }
    quenda::Object3D* o = objects_.find(object);
    if (!o) {
        quenda::reportf("OCTREE", "\"%s\" names no loaded object to build on", path.c_str());
        return 0;
    }
    auto tree = std::make_unique<quenda::OctreeObject>();
    tree->object = object;
    tree->tree.build(*o, quenda::parseOctreeSettings(std::string(bytes.begin(), bytes.end())));
    const auto& nodes = tree->tree.nodes();
    tree->leafRanges.resize(nodes.size());
    std::vector<uint32_t> indices;
    for (size_t n = 0; n < nodes.size(); ++n) {
        if (!nodes[n].faces.empty()) {
            // The leaves append to one shared index list, while leafRanges has an entry for every
            // node. A node without faces keeps an empty entry, so a leaf's node number serves as
            // its index there too.
            quenda::sortedIndices(*o, nodes[n].faces, indices, tree->leafRanges[n], 0);
        }
    }
    // Each leaf's ranges point into one element buffer; a range's first
    // index is where the growing index list stood when it was sorted.
    if (device_.hasGl()) {
        device_.makeCurrent();
        glGenBuffers(1, &tree->elements);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, tree->elements);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    return trees_->add(std::move(tree));
}

void CXOctreeAABB::DestroyAABBOctree(uint32_t octree) {
    quenda::seams::trace("CXOctreeAABB", "DestroyAABBOctree", octree);
    device_.makeCurrent();
    trees_->remove(octree);
}

uint32_t CXOctreeAABB::GetLeafCount(uint32_t octree) const {
    const quenda::OctreeObject* t = trees_->find(octree);
    return t ? static_cast<uint32_t>(t->tree.leafCount()) : 0;
}

template <class Test>
void CXOctreeAABB::drawLeaves(quenda::OctreeObject& t, Test test, const Sphere3* light, uint32_t texture2D,
                              uint32_t texture1D) {
    quenda::Object3D* o = objects_.find(t.object);
    if (!o) return;
    t.tree.leaves(test, visible_);
    // Counted before beginDraw, so the number is up to date even when the device gives no
    // renderer.
    lastDrawnLeaves_ = static_cast<uint32_t>(visible_.size());
    quenda::Renderer* r = device_.beginDraw();
    if (!r) return;
    const quenda::DrawState state = device_.sceneState();
    if (light) {
        // The light pass takes face numbers, not index ranges, so the faces of the leaves it
        // reaches are gathered here. This path does not use the element buffer.
        candidates_.clear();
        for (int leaf : visible_) {
            const std::vector<uint32_t>& faces = t.tree.nodes()[static_cast<size_t>(leaf)].faces;
            candidates_.insert(candidates_.end(), faces.begin(), faces.end());
        }
        if (!candidates_.empty()) {
            r->drawLight(*o, device_.textures(), state, *light, texture2D, texture1D, candidates_.data(),
                         candidates_.size());
        }
        return;
    }
    t.drawRanges.clear();
    for (int leaf : visible_) {
        const auto& ranges = t.leafRanges[static_cast<size_t>(leaf)];
        t.drawRanges.insert(t.drawRanges.end(), ranges.begin(), ranges.end());
    }
    if (!t.elements || t.drawRanges.empty()) return;
    const quenda::FaceSubset subset{t.elements, &t.drawRanges};
    r->drawObject(*o, device_.textures(), state, DRAW_TEXTURED | DRAW_LIT, false, &subset);
}

void CXOctreeAABB::DrawAABBObject(uint32_t octree) {
    quenda::seams::trace("CXOctreeAABB", "DrawAABBObject", octree);
    quenda::OctreeObject* t = trees_->find(octree);
    if (!t) return;
    const quenda::Object3D* o = objects_.find(t->object);
    if (!o) return;
    const quenda::DrawState state = device_.sceneState();
    // With the object's matrix multiplied in, the frustum is in object space and the leaf boxes
    // can be tested as they are stored.
    const quenda::Frustum frustum(state.projection * state.view * quenda::objectMatrix(o->position, o->angles));
    drawLeaves(*t, [&frustum](const glm::vec3& min, const glm::vec3& max) { return frustum.intersectsBox(min, max); },
               nullptr, 0, 0);
}

void CXOctreeAABB::DrawDynamicLight(uint32_t octree, const Sphere3* sphere, uint32_t texture2D, uint32_t texture1D) {
    quenda::seams::trace("CXOctreeAABB", "DrawDynamicLight", octree, texture2D, texture1D);
    quenda::OctreeObject* t = trees_->find(octree);
    if (!t || !sphere) return;
    const quenda::Object3D* o = objects_.find(t->object);
    if (!o) return;
    // The sphere in the object's own space; objects are not scaled.
    const glm::mat4 inverse = glm::inverse(quenda::objectMatrix(o->position, o->angles));
    const glm::vec3 c = glm::vec3(inverse * glm::vec4(sphere->center.x, sphere->center.y, sphere->center.z, 1.0f));
    const float r = sphere->radius;
    drawLeaves(*t,
               [c, r](const glm::vec3& min, const glm::vec3& max) {
                   // Clamping the centre to the box gives the box's nearest point. With the centre
                   // at x = 5 and a box from -1 to 1, that point is x = 1 and the squared distance
                   // 16, so radius 4 just touches and radius 3 misses. A centre inside the box
                   // gives distance 0.
                   const glm::vec3 nearest = glm::clamp(c, min, max);
                   const glm::vec3 d = nearest - c;
                   return glm::dot(d, d) <= r * r;
               },
               sphere, texture2D, texture1D);
}
