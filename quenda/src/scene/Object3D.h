#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "quenda/Mesh.h"

namespace quenda {

class GlMesh;
class TextureStore;

// What a face of a material slot is drawn with.
struct MaterialSlot {
    std::string name;
    glm::vec4 diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t textures[3] = {0, 0, 0};  // t0, t1 and the bump texture t2
    uint32_t operation = TEXMOD_NONE;
};

// Keyframes of one node of a file's first animation, in seconds.
struct NodeTrack {
    std::vector<std::pair<double, glm::vec3>> positions;
    std::vector<std::pair<double, glm::vec4>> rotations;  // quaternions x, y, z, w
    std::vector<std::pair<double, glm::vec3>> scales;
};

// The node tree of a file and its first animation; shared by duplicates.
struct Skeleton {
    struct Node {
        int parent = -1;
        glm::vec3 translation{0.0f};   // the rest pose, relative to the parent
        glm::vec4 rotation{0, 0, 0, 1};  // quaternion x, y, z, w
        glm::vec3 scale{1.0f};
        int track = -1;  // index into tracks, -1 when the node does not move
    };
    std::vector<Node> nodes;  // parents come before their children
    std::vector<NodeTrack> tracks;
    double duration = 0.0;  // seconds

    // Skinning: bones are nodes; a skinned vertex follows up to four of them.
    struct Bone {
        int node = 0;
        glm::mat4 offset{1.0f};  // from the mesh's space into the bone's
    };
    struct VertexWeights {
        uint32_t bone[4] = {0, 0, 0, 0};
        float weight[4] = {0, 0, 0, 0};  // all 0: the vertex follows its node
    };
    std::vector<Bone> bones;
    std::vector<VertexWeights> weights;  // per vertex; empty when nothing is skinned

    // Morph targets: offsets of a run of vertices, mixed in by weight.
    struct MorphTarget {
        uint32_t first = 0;  // the first vertex it moves
        std::vector<OVertex> positions;
        std::vector<OVertex> normals;  // empty when the target keeps them
        float weight = 0.0f;           // when no track drives it
    };
    struct MorphTrack {
        uint32_t first = 0;  // its targets: first .. first + count - 1
        uint32_t count = 0;
        std::vector<double> times;   // seconds
        std::vector<float> weights;  // count per time
    };
    std::vector<MorphTarget> targets;
    std::vector<MorphTrack> morphTracks;

    // Each node's transform into object space at time t (wrapped into the
    // animation's length).
    void pose(double t, std::vector<glm::mat4>& out) const;
    // Each target's weight at time t.
    void morphWeights(double t, std::vector<float>& out) const;
};

// Whole-mesh keyframes (MD2, MD3): the positions and normals of every
// frame, frame after frame; shared by duplicates.
struct Keyframes {
    uint32_t count = 0;     // frames
    uint32_t vertices = 0;  // per frame
    std::vector<OVertex> positions;
    std::vector<OVertex> normals;
};

// Textures loaded for an owner (a model file's object and its duplicates, a
// material set), given back to the store when it goes (with the GL context
// current, as objects and material sets are destroyed).
struct OwnedTextures {
    OwnedTextures(TextureStore& store, std::vector<uint32_t> handles) : store(store), handles(std::move(handles)) {}
    ~OwnedTextures();
    OwnedTextures(const OwnedTextures&) = delete;
    OwnedTextures& operator=(const OwnedTextures&) = delete;

    TextureStore& store;
    const std::vector<uint32_t> handles;
};

// Where between two keyframes an object stands.
struct KeyframePose {
    uint32_t from = 0;
    uint32_t to = 0;
    float blend = 0.0f;  // 0: frame `from`, 1: frame `to`
};

// A 3D object: CPU arrays in the fixed layouts, its materials, and the GL
// buffers that a draw refreshes from them when they changed.
struct Object3D {
    Object3D();
    ~Object3D();
    Object3D(const Object3D& other);  // deep copy, without GL buffers
    Object3D& operator=(const Object3D&) = delete;

    std::vector<OVertex> vertices;
    std::vector<OVertex> normals;
    std::vector<OFace> faces;
    std::vector<MaterialSlot> materials;
    std::vector<MaterialSlot> ownMaterials;  // as loaded, before a material set
    std::shared_ptr<const OwnedTextures> modelTextures;  // what its file brought

    // Animation: vertices in their node's space, and each vertex's node.
    std::shared_ptr<const Skeleton> skeleton;
    std::vector<OVertex> restVertices;
    std::vector<OVertex> restNormals;
    std::vector<uint32_t> vertexNode;
    std::vector<glm::mat4> nodePose, bonePose;  // reused by each pose
    std::vector<float> targetWeights;

    // Keyframes are blended on the GPU while nobody holds the CPU arrays;
    // once the geometry modifiers take them, the CPU blends into them.
    std::shared_ptr<const Keyframes> keyframes;
    KeyframePose pose;
    bool poseInArrays = true;  // vertices and normals hold `pose`
    bool cpuArrays = false;    // the arrays were handed out: draw them

    Vector3 position{0, 0, 0};
    Vector3 angles{0, 0, 0};
    bool smooth = true;     // vertex normals; false: face normals
    bool cullBack = false;  // draw only the faces turned to the camera

    bool geometryChanged = true;  // positions or normals to upload
    bool topologyChanged = true;  // faces to upload
    std::unique_ptr<GlMesh> gl;

    // Bounds of the vertices in object space.
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    void computeBounds();
    // Face normals from the positions.
    void computeFaceNormals();
    // Vertex normals as the mean of the normals of the faces around them.
    void computeVertexNormals();
    // Stands the keyframes at frame + fraction (frames wrap around).
    void setKeyframe(double frame);
    // Blends the pose into the vertex and normal arrays, if not done yet.
    void poseArrays();
};

// The texture coordinate of every vertex, taken from the face corners.
std::vector<float> vertexTexCoords(const Object3D& object);

// A box centred on the origin, each side with its own four vertices.
std::unique_ptr<Object3D> makeBox(float sx, float sy, float sz);

}  // namespace quenda
