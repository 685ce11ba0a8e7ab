/*
 * Keeps the vertex and index data of one object on the GPU and brings it up to date before a draw.
 * An update follows the object's change flags and then clears them; the faces become element
 * indices grouped by material slot, with one range for each slot in use. A keyframed object takes
 * positions and normals from buffers that hold its frames, the attributes being pointed at two of
 * them on each update, while other objects use the per-vertex arrays. framesBound_ records which
 * source the vertex array points at, so that a switch back to the arrays is noticed.
 */
#include "gl/GlMesh.h"

#include "scene/Object3D.h"

namespace quenda {

GlMesh::GlMesh() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &positions_);
    glGenBuffers(1, &normals_);
    glGenBuffers(1, &texCoords_);
    glGenBuffers(1, &ebo_);
    // The vertex array records the attribute pointers, each with the buffer bound at that moment,
    // and the element buffer binding. It must therefore be unbound last, or later element buffer
    // bindings would end up in it.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, positions_);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OVertex), nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, normals_);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(OVertex), nullptr);
    glEnableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, texCoords_);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glEnableVertexAttribArray(2);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    if (framePositions_) glDeleteBuffers(1, &framePositions_);
    if (frameNormals_) glDeleteBuffers(1, &frameNormals_);
    glDeleteBuffers(1, &positions_);
    glDeleteBuffers(1, &normals_);
    glDeleteBuffers(1, &texCoords_);
    glDeleteBuffers(1, &ebo_);
    glDeleteVertexArrays(1, &vao_);
}

// Appends to `indices` and `ranges` without clearing them. Faces 0, 1 and 2 with materials 1, 0
// and 1 give, with base 0 and empty outputs, the ranges {0, 0, 3} and {1, 3, 6}: slot, first
// index, count. Within a slot the faces keep the order of `faces`.
void sortedIndices(const Object3D& object, const std::vector<uint32_t>& faces, std::vector<uint32_t>& indices,
                   std::vector<GlMesh::Range>& ranges, uint32_t base) {
    const size_t slots = object.materials.size();
    const size_t n = object.vertices.size();
    std::vector<std::vector<uint32_t>> bySlot(slots);
    for (uint32_t f : faces) {
        const OFace& face = object.faces[f];
        if (face.v[0] >= n || face.v[1] >= n || face.v[2] >= n) continue;  // a face that points nowhere
        // A material number beyond the slots counts as slot 0, the same fallback that drawObject
        // uses.
        bySlot[face.material < slots ? face.material : 0].push_back(f);
    }
    for (size_t s = 0; s < slots; ++s) {
        if (bySlot[s].empty()) continue;
        GlMesh::Range range{static_cast<uint32_t>(s), base + static_cast<uint32_t>(indices.size()),
                            static_cast<uint32_t>(bySlot[s].size() * 3)};
        for (uint32_t f : bySlot[s]) {
            for (uint32_t v : object.faces[f].v) indices.push_back(v);
        }
        ranges.push_back(range);
    }
}

void GlMesh::bindKeyframes(const Object3D& object) {
    const Keyframes& frames = *object.keyframes;
    // The frames are uploaded on the first call only; later calls just move the attribute
    // pointers, so changing the pose costs no upload.
    if (!framePositions_) {
        glGenBuffers(1, &framePositions_);
        glGenBuffers(1, &frameNormals_);
        glBindBuffer(GL_ARRAY_BUFFER, framePositions_);
        glBufferData(GL_ARRAY_BUFFER, frames.positions.size() * sizeof(OVertex), frames.positions.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, frameNormals_);
        glBufferData(GL_ARRAY_BUFFER, frames.normals.size() * sizeof(OVertex), frames.normals.data(), GL_STATIC_DRAW);
    }
    // Byte offset of a frame, since the frames lie one after another: with 100 vertices each,
    // frame 2 starts 200 vertices in.
    const auto offset = [&](uint32_t frame) {
        return reinterpret_cast<void*>(static_cast<uintptr_t>(frame) * frames.vertices * sizeof(OVertex));
    };
    glBindBuffer(GL_ARRAY_BUFFER, framePositions_);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OVertex), offset(object.pose.from));
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(OVertex), offset(object.pose.to));
    glBindBuffer(GL_ARRAY_BUFFER, frameNormals_);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(OVertex), offset(object.pose.from));
    glVertexAttribPointer(5, 3, GL_FLOAT, GL_FALSE, sizeof(OVertex), offset(object.pose.to));
    if (!framesBound_) {
        glEnableVertexAttribArray(4);
        glEnableVertexAttribArray(5);
        framesBound_ = true;
    }
    blend_ = object.pose.blend;
}

void GlMesh::bindArrays() {
    glBindBuffer(GL_ARRAY_BUFFER, positions_);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OVertex), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, normals_);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(OVertex), nullptr);
    glDisableVertexAttribArray(4);
    glDisableVertexAttribArray(5);
    framesBound_ = false;
    blend_ = 0.0f;
}

void GlMesh::update(Object3D& object) {
    const bool keyframed = object.keyframes && !object.cpuArrays;
    if (keyframed || framesBound_) {
        glBindVertexArray(vao_);
        if (keyframed) {
            bindKeyframes(object);
        } else {
            // The CPU arrays took over from the keyframes: upload them all.
            bindArrays();
            object.geometryChanged = true;
            // Zero differs from the count of any object with vertices, so `grow` below also
            // rebuilds the normals' storage, the texture coordinates and the indices.
            vertexCapacity_ = 0;
        }
    }
    if (!object.geometryChanged && !object.topologyChanged) return;
    glBindVertexArray(vao_);
    const size_t count = object.vertices.size();
    // True for a smaller count as well, despite its name: any change in the number of vertices
    // rebuilds the buffers that depend on it.
    const bool grow = count != vertexCapacity_;
    if (!keyframed) {
        const size_t bytes = count * sizeof(OVertex);
        glBindBuffer(GL_ARRAY_BUFFER, positions_);
        refillBuffer(GL_ARRAY_BUFFER, bytes, object.vertices.data(), bytes, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, normals_);
        if (object.normals.size() == count) {
            refillBuffer(GL_ARRAY_BUFFER, bytes, object.normals.data(), bytes, GL_DYNAMIC_DRAW);
        } else if (grow) {
            // Without a normal for each vertex there is nothing to upload, but the buffer still
            // needs the full size, as attribute 1 stays enabled and reads from it.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
        }
    }
    if (object.topologyChanged || grow) {
        const std::vector<float> uv = vertexTexCoords(object);
        glBindBuffer(GL_ARRAY_BUFFER, texCoords_);
        glBufferData(GL_ARRAY_BUFFER, uv.size() * sizeof(float), uv.data(), GL_STATIC_DRAW);
        std::vector<uint32_t> all(object.faces.size());
        for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
        std::vector<uint32_t> indices;
        ranges_.clear();
        sortedIndices(object, all, indices, ranges_, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STATIC_DRAW);
    }
    vertexCapacity_ = count;
    object.geometryChanged = false;
    object.topologyChanged = false;
}

}  // namespace quenda
