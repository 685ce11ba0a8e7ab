#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "quenda/Types.h"

class CXO3d;
class CXXfs;
namespace quenda {
class Device;
template <class T>
class HandlePool;
struct OctreeObject;
}  // namespace quenda

// Axis-aligned bounding-box octrees of objects, drawn with the nodes outside
// the view left out. The file holds the build settings: "depth N" and
// "leaf N" lines (defaults when missing).
class CXOctreeAABB {
public:
    CXOctreeAABB(quenda::Device& device, CXO3d& objects, CXXfs& files);
    ~CXOctreeAABB();
    CXOctreeAABB(const CXOctreeAABB&) = delete;
    CXOctreeAABB& operator=(const CXOctreeAABB&) = delete;

    // Built once from the object's faces as they are now; 0 (with one stderr
    // line) when the object or the file is missing.
    uint32_t LoadAABBOctree(uint32_t object, const char* file);
    void DestroyAABBOctree(uint32_t octree);
    // Draws the faces of the nodes inside the view.
    void DrawAABBObject(uint32_t octree);
    // Lights only the faces of the nodes that the sphere touches.
    void DrawDynamicLight(uint32_t octree, const Sphere3* sphere, uint32_t texture2D, uint32_t texture1D);

    // Leaves in the tree, and leaves of the last draw.
    uint32_t GetLeafCount(uint32_t octree) const;
    uint32_t GetLastDrawnLeaves() const { return lastDrawnLeaves_; }

private:
    template <class Test>
    void drawLeaves(quenda::OctreeObject& tree, Test test, const Sphere3* light, uint32_t texture2D,
                    uint32_t texture1D);

    quenda::Device& device_;
    CXO3d& objects_;
    CXXfs& files_;
    std::unique_ptr<quenda::HandlePool<quenda::OctreeObject>> trees_;
    std::vector<int> visible_;  // reused between draws
    std::vector<uint32_t> candidates_;
    uint32_t lastDrawnLeaves_ = 0;
};
