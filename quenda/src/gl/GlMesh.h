#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gl/Gl.h"

namespace quenda {

struct Object3D;

// The GL buffers of one object: positions, normals and texture coordinates
// per vertex, and the faces sorted by material slot. An object with
// keyframes has all its frames uploaded once; a draw points the attributes
// at two frames, and the vertex shader blends them.
class GlMesh {
public:
    struct Range {
        uint32_t material;
        uint32_t first;  // index of the first index in the element buffer
        uint32_t count;
    };

    GlMesh();
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    // Uploads what the object marked as changed.
    void update(Object3D& object);
    void bind() const { glBindVertexArray(vao_); }
    // The share of the next keyframe in what is drawn; 0 without keyframes.
    float blend() const { return blend_; }
    GLuint elements() const { return ebo_; }
    const std::vector<Range>& ranges() const { return ranges_; }

private:
    GLuint vao_ = 0;
    GLuint positions_ = 0;
    GLuint normals_ = 0;
    GLuint texCoords_ = 0;
    GLuint ebo_ = 0;
    size_t vertexCapacity_ = 0;
    std::vector<Range> ranges_;
    GLuint framePositions_ = 0;
    GLuint frameNormals_ = 0;
    bool framesBound_ = false;  // the attributes point into the keyframes
    float blend_ = 0.0f;

    void bindKeyframes(const Object3D& object);
    void bindArrays();
};

// The faces of an object as element indices, grouped by material slot.
void sortedIndices(const Object3D& object, const std::vector<uint32_t>& faces, std::vector<uint32_t>& indices,
                   std::vector<GlMesh::Range>& ranges, uint32_t base);

}  // namespace quenda
