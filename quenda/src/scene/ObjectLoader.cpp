/*
 * Turns a model file into an Object3D ready to draw. loadObjectFile reads the bytes and sends MD2
 * and MD3 files to a keyframe path of their own; other files go through Assimp, whose scene a
 * Builder walks node by node, gathering vertices, faces, bones and morph targets. Bones are
 * matched to nodes, materials become slots and the first animation becomes tracks, in that order
 * after the walk, since each step reads what the walk collected. An object with tracks, bones or
 * morph targets keeps a skeleton and is posed by poseObject; any other has its node transforms
 * baked into its vertices once.
 */
#include "scene/ObjectLoader.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <cstdio>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <map>

#include "quenda/CXXfs.h"
#include "quenda/Report.h"
#include "scene/KeyframeFiles.h"
#include "scene/SmoothNormals.h"
#include "scene/TextureNames.h"

namespace quenda {
namespace {

// Assimp reads every file, the object's and those it names, through CXXfs,
// so objects in the packed master file load like any other.
class MemoryStream : public Assimp::IOStream {
public:
    explicit MemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}
    // Copies whole items only, as fread counts them. With 10 bytes left, a size of 4 and a count
    // of 5, it copies 2 items (8 bytes), returns 2 and leaves the last 2 bytes unread. The check
    // for a size of 0 keeps the division below from dividing by zero.
    size_t Read(void* buffer, size_t size, size_t count) override {
        if (size == 0) return 0;
        const size_t items = std::min(count, (data_.size() - position_) / size);
        std::memcpy(buffer, data_.data() + position_, items * size);
        position_ += items * size;
        return items;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        size_t target = origin == aiOrigin_SET ? offset : origin == aiOrigin_CUR ? position_ + offset : data_.size() + offset;
        // The end itself is a valid position, where Read returns 0. Nothing past it is accepted,
        // so position_ never exceeds the data's size and the subtraction in Read cannot wrap. A
        // refused seek leaves the position where it was.
        if (target > data_.size()) return aiReturn_FAILURE;
        position_ = target;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return position_; }
    size_t FileSize() const override { return data_.size(); }
    void Flush() override {}

private:
    std::vector<uint8_t> data_;
    size_t position_ = 0;
};

// The file system handed to the importer. It holds only a reference, so the CXXfs must outlive the
// importer that uses it.
class EngineFiles : public Assimp::IOSystem {
public:
    explicit EngineFiles(CXXfs& files) : files_(files) {}
    bool Exists(const char* path) const override { return files_.Exists(path); }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode) override {
        // A mode holding a 'w' is refused, as a MemoryStream takes no writes.
        if (std::strchr(mode, 'w')) return nullptr;
        std::vector<uint8_t> data;
        // The whole file is read into memory here, at most kModelLimit of it being asked for; the
        // stream then owns the bytes, and Close deletes the stream.
        if (!files_.LoadFile(path, data, kModelLimit)) return nullptr;
        return new MemoryStream(std::move(data));
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }

private:
    CXXfs& files_;
};

// make_mat4 takes the 16 floats column by column, so a row of Assimp's matrix lands in a column
// and the transpose puts it back. A translation, held in a4, b4 and c4, ends in the fourth column,
// where glm looks for it.
glm::mat4 toGlm(const aiMatrix4x4& m) {
    // Assimp's matrices are row-major.
    return glm::transpose(glm::make_mat4(&m.a1));
}

// Collects one scene into `object` and `skeleton`. addNode must finish for the whole tree before
// resolveBones and addAnimation run, because both look nodes up by name and a mesh may name a bone
// whose node comes later in the walk.
struct Builder {
    const aiScene* scene;
    Object3D& object;
    std::vector<glm::mat4> global;  // rest pose per node, object space
    // Node name to index in skeleton.nodes. When a name occurs twice, the node visited last keeps
    // it.
    std::map<std::string, int> nodeIndex;
    Skeleton skeleton;
    // Runs parallel to skeleton.bones: entry b is the name of bone b.
    std::vector<std::string> boneNames;  // resolved to nodes once all are known
    std::map<std::string, std::vector<size_t>> nodeMorphs;  // node name: its meshes' morph tracks

    // Walks the tree depth first. A node is pushed before its children, which gives the
    // parents-first order Skeleton promises and means global[parent] is already there when a child
    // multiplies by it.
    void addNode(const aiNode* node, int parent) {
        const int index = static_cast<int>(skeleton.nodes.size());
        nodeIndex[node->mName.C_Str()] = index;
        Skeleton::Node n;
        n.parent = parent;
        aiVector3D s, t;
        aiQuaternion r;
        // The transform is kept in two forms: split into scale, rotation and translation for the
        // skeleton, and whole in `global`, which is what a still object is baked with.
        node->mTransformation.Decompose(s, r, t);
        n.translation = glm::vec3(t.x, t.y, t.z);
        n.rotation = glm::vec4(r.x, r.y, r.z, r.w);
        n.scale = glm::vec3(s.x, s.y, s.z);
        skeleton.nodes.push_back(n);
        const glm::mat4 local = toGlm(node->mTransformation);
        global.push_back(parent >= 0 ? global[static_cast<size_t>(parent)] * local : local);
        // A mesh that several nodes refer to is added once for each, with its own copy of the
        // vertices, since each vertex follows exactly one node.
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            addMesh(scene->mMeshes[node->mMeshes[m]], index, node->mName.C_Str());
        }
        for (unsigned c = 0; c < node->mNumChildren; ++c) addNode(node->mChildren[c], index);
    }

    // Appends one mesh to the object's arrays, its vertices still in the node's space. `base` is
    // the index of its first vertex and is taken before anything is pushed; with 24 vertices
    // already there, the mesh's index 5 becomes 29. Bones and targets get the same base, so their
    // entries line up with these vertices.
    void addMesh(const aiMesh* mesh, int node, const std::string& nodeName) {
        if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) return;
        const uint32_t base = static_cast<uint32_t>(object.restVertices.size());
        const std::vector<OVertex> normals = normalsOf(mesh);
        addBones(mesh, base);
        addTargets(mesh, base, nodeName, normals);
        for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
            const aiVector3D& p = mesh->mVertices[i];
            object.restVertices.push_back(OVertex{p.x, p.y, p.z});
            object.restNormals.push_back(normals[i]);
            object.vertexNode.push_back(static_cast<uint32_t>(node));
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            // Assimp triangulates larger polygons beforehand; a face that still has another number
            // of corners is left out.
            if (face.mNumIndices != 3) continue;
            // Zeroed, so the texture coordinates stay 0 in a mesh that has none.
            OFace out{};
            for (int k = 0; k < 3; ++k) {
                const unsigned i = face.mIndices[k];
                out.v[k] = base + i;
                if (mesh->mTextureCoords[0]) {
                    out.uv[k][0] = mesh->mTextureCoords[0][i].x;
                    out.uv[k][1] = mesh->mTextureCoords[0][i].y;
                }
            }
            // For now this is the scene's material index; addMaterials turns it into a slot
            // number.
            out.material = mesh->mMaterialIndex;
            object.faces.push_back(out);
        }
    }

    // The file's normals, or smooth ones of our own where it gives none.
    static std::vector<OVertex> normalsOf(const aiMesh* mesh) {
        // One normal per vertex in either case: addMesh and addTargets index the result by the
        // mesh's own vertex numbers.
        std::vector<OVertex> normals(mesh->mNumVertices);
        if (mesh->mNormals) {
            for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
                normals[i] = OVertex{mesh->mNormals[i].x, mesh->mNormals[i].y, mesh->mNormals[i].z};
            }
            return normals;
        }
        std::vector<OVertex> positions(mesh->mNumVertices);
        for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
            positions[i] = OVertex{mesh->mVertices[i].x, mesh->mVertices[i].y, mesh->mVertices[i].z};
        }
        // The indices stay local to the mesh, matching `positions`, and are not shifted by the
        // object's base.
        std::vector<uint32_t> triangles;
        triangles.reserve(static_cast<size_t>(mesh->mNumFaces) * 3);
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices == 3) triangles.insert(triangles.end(), face.mIndices, face.mIndices + 3);
        }
        return smoothNormals(positions, triangles);
    }

    // Adds the mesh's bones and spreads their weights, which Assimp lists per bone, into four
    // slots per vertex.
    void addBones(const aiMesh* mesh, uint32_t base) {
        if (mesh->mNumBones == 0) return;
        // Grows the weights to the end of this mesh. With a base of 100 and 20 vertices there are
        // 120 entries, and vertices of earlier meshes without bones get all-zero weights, which
        // means they follow their node. Later meshes without bones add nothing, so the array may
        // be shorter than the vertices; poseObject checks for that.
        skeleton.weights.resize(base + mesh->mNumVertices);
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            const aiBone* bone = mesh->mBones[b];
            const uint32_t index = static_cast<uint32_t>(skeleton.bones.size());
            Skeleton::Bone out;
            out.offset = toGlm(bone->mOffsetMatrix);
            skeleton.bones.push_back(out);
            boneNames.push_back(bone->mName.C_Str());
            for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                const aiVertexWeight& vw = bone->mWeights[w];
                // Written as a negated comparison so that a NaN weight is skipped too, along with
                // zero and negative ones.
                if (vw.mVertexId >= mesh->mNumVertices || !(vw.mWeight > 0.0f)) continue;
                Skeleton::VertexWeights& slots = skeleton.weights[base + vw.mVertexId];
                // The importer keeps at most four; the lightest goes if there are more.
                int k = 0;
                // Finds the lightest slot; an unused one weighs 0 and so is filled first. With
                // 0.4, 0.3, 0.2 and 0.05 held, a new 0.1 replaces the 0.05, while a new 0.04 is
                // dropped.
                for (int i = 1; i < 4; ++i) {
                    if (slots.weight[i] < slots.weight[k]) k = i;
                }
                if (vw.mWeight > slots.weight[k]) {
                    slots.bone[k] = index;
                    slots.weight[k] = vw.mWeight;
                }
            }
        }
    }

    // Makes one morph target per anim mesh, and one track that covers them all as a consecutive
    // run. `normals` must be those addMesh stores as rest normals, so that offsets taken from them
    // give the target's own normal at weight 1.
    void addTargets(const aiMesh* mesh, uint32_t base, const std::string& nodeName, const std::vector<OVertex>& normals) {
        Skeleton::MorphTrack track;
        track.first = static_cast<uint32_t>(skeleton.targets.size());
        for (unsigned a = 0; a < mesh->mNumAnimMeshes; ++a) {
            const aiAnimMesh* target = mesh->mAnimMeshes[a];
            Skeleton::MorphTarget out;
            out.first = base;
            out.weight = target->mWeight;
            // The importer gives the target's own positions; keep their offsets.
            if (target->mVertices && target->mNumVertices == mesh->mNumVertices) {
                // Where the target has no positions, or its vertex count differs from the mesh's,
                // the offsets stay empty and it moves nothing. It is still pushed, because morph
                // keys address targets by their number within the run.
                for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                    const aiVector3D d = target->mVertices[v] - mesh->mVertices[v];
                    out.positions.push_back(OVertex{d.x, d.y, d.z});
                }
            }
            if (target->mNormals && target->mNumVertices == mesh->mNumVertices) {
                for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                    const aiVector3D& n = target->mNormals[v];
                    out.normals.push_back(OVertex{n.x - normals[v].x, n.y - normals[v].y, n.z - normals[v].z});
                }
            }
            skeleton.targets.push_back(std::move(out));
        }
        track.count = mesh->mNumAnimMeshes;
        if (track.count == 0) return;
        // Stores the index the track is about to get. One node can hold several meshes, hence a
        // list of tracks per name.
        nodeMorphs[nodeName].push_back(skeleton.morphTracks.size());
        skeleton.morphTracks.push_back(track);
    }

    void resolveBones() {
        for (size_t b = 0; b < boneNames.size(); ++b) {
            auto it = nodeIndex.find(boneNames[b]);
            // A bone whose name matches no node follows node 0, the root, as addNode starts there.
            skeleton.bones[b].node = it == nodeIndex.end() ? 0 : it->second;
        }
    }

    // Converts the first animation's key times from ticks to seconds. Without a tick rate 25 a
    // second is assumed, so a key at tick 50 stands at 2 seconds.
    void addAnimation() {
        if (scene->mNumAnimations == 0) return;
        const aiAnimation* anim = scene->mAnimations[0];
        const double tps = anim->mTicksPerSecond > 0.0 ? anim->mTicksPerSecond : 25.0;
        skeleton.duration = anim->mDuration / tps;
        for (unsigned c = 0; c < anim->mNumMorphMeshChannels; ++c) {
            const aiMeshMorphAnim* channel = anim->mMorphMeshChannels[c];
            auto it = nodeMorphs.find(channel->mName.C_Str());
            // A channel that names no node with morph targets is ignored; the targets keep their
            // default weights.
            if (it == nodeMorphs.end()) continue;
            for (size_t t : it->second) {
                Skeleton::MorphTrack& track = skeleton.morphTracks[t];
                track.times.clear();
                // The weights form a table with one row per key and `count` columns. With 3
                // targets, target 1 at key 2 sits at 2 * 3 + 1 = 7. A target that a key does not
                // mention has weight 0 there.
                track.weights.assign(static_cast<size_t>(channel->mNumKeys) * track.count, 0.0f);
                for (unsigned k = 0; k < channel->mNumKeys; ++k) {
                    const aiMeshMorphKey& key = channel->mKeys[k];
                    track.times.push_back(key.mTime / tps);
                    for (unsigned j = 0; j < key.mNumValuesAndWeights; ++j) {
                        // A channel is applied to every mesh of the node, and those may have fewer
                        // targets than it names; the numbers beyond a track's run are skipped so
                        // they don't spill into the next row.
                        if (key.mValues[j] < track.count) {
                            track.weights[k * track.count + key.mValues[j]] = static_cast<float>(key.mWeights[j]);
                        }
                    }
                }
            }
        }
        for (unsigned c = 0; c < anim->mNumChannels; ++c) {
            const aiNodeAnim* channel = anim->mChannels[c];
            auto it = nodeIndex.find(channel->mNodeName.C_Str());
            if (it == nodeIndex.end()) continue;
            NodeTrack track;
            for (unsigned k = 0; k < channel->mNumPositionKeys; ++k) {
                const aiVectorKey& key = channel->mPositionKeys[k];
                track.positions.emplace_back(key.mTime / tps, glm::vec3(key.mValue.x, key.mValue.y, key.mValue.z));
            }
            for (unsigned k = 0; k < channel->mNumRotationKeys; ++k) {
                const aiQuatKey& key = channel->mRotationKeys[k];
                track.rotations.emplace_back(key.mTime / tps,
                                             glm::vec4(key.mValue.x, key.mValue.y, key.mValue.z, key.mValue.w));
            }
            for (unsigned k = 0; k < channel->mNumScalingKeys; ++k) {
                const aiVectorKey& key = channel->mScalingKeys[k];
                track.scales.emplace_back(key.mTime / tps, glm::vec3(key.mValue.x, key.mValue.y, key.mValue.z));
            }
            // Taken before the push, so the size is the index the track will have. If two channels
            // name one node, the later one drives it.
            skeleton.nodes[static_cast<size_t>(it->second)].track = static_cast<int>(skeleton.tracks.size());
            skeleton.tracks.push_back(std::move(track));
        }
    }
};

// The texture a model names, found by the texture-name rules; 0 (with one
// line naming the texture and the model) when no file answers to it.
uint32_t modelTexture(CXXfs& files, const std::string& written, const std::string& modelPath,
                      const TextureLoader& textures) {
    const std::string path = findTexture(files, written, modelPath);
    if (path.empty()) {
        quenda::warnf("OBJECT",
                      "\"%s\": its texture \"%s\" is not there (looked for from the show's root and beside the "
                      "model, also as .tga, .jpg and .png)",
                      modelPath.c_str(), written.c_str());
        return 0;
    }
    return textures.fromFile(path);
}

// Slots for the materials the faces use, in the file's order, so that slot 0
// is the first material the object shows (importers add unused defaults).
void addMaterials(const aiScene* scene, CXXfs& files, const std::string& modelPath, const TextureLoader& textures,
                  Object3D& object) {
    // Maps scene materials to slots: first -1 for unused and 0 for used, then the used ones are
    // numbered in order. If faces use materials 1 and 3 of 4, the table goes from -1, 0, -1, 0 to
    // -1, 0, -1, 1.
    std::vector<int> slotOf(scene->mNumMaterials, -1);
    for (const OFace& f : object.faces) {
        if (f.material < scene->mNumMaterials) slotOf[f.material] = 0;
    }
    int next = 0;
    for (int& slot : slotOf) {
        if (slot == 0) slot = next++;
    }
    // An index beyond the scene's materials falls to slot 0. One within range was marked above, so
    // the -1 of an unused material never reaches a face.
    for (OFace& f : object.faces) f.material = f.material < slotOf.size() ? static_cast<uint32_t>(slotOf[f.material]) : 0;
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        // Skips the same materials the numbering skipped, so each slot pushed below lands at the
        // position its faces already refer to.
        if (slotOf[m] < 0) continue;
        const aiMaterial* material = scene->mMaterials[m];
        MaterialSlot slot;
        aiString name;
        if (material->Get(AI_MATKEY_NAME, name) == AI_SUCCESS) slot.name = name.C_Str();
        aiColor4D diffuse;
        if (material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS) {
            slot.diffuse = glm::vec4(diffuse.r, diffuse.g, diffuse.b, 1.0f);
        }
        float opacity = 1.0f;
        // Opacity replaces the alpha of 1 set above, and it outlives the reset to white when a
        // texture is found.
        if (material->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS) slot.diffuse.a = opacity;
        aiString file;
        if (material->GetTexture(aiTextureType_DIFFUSE, 0, &file) == AI_SUCCESS && file.length > 0) {
            const aiTexture* embedded = scene->GetEmbeddedTexture(file.C_Str());
            // A height of 0 is Assimp's mark for an embedded image still in its file format;
            // mWidth is then its length in bytes, not pixels.
            if (embedded && embedded->mHeight == 0) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(embedded->pcData);
                slot.textures[0] = textures.fromMemory(std::vector<uint8_t>(bytes, bytes + embedded->mWidth), file.C_Str());
            } else {
                slot.textures[0] = modelTexture(files, file.C_Str(), modelPath, textures);
            }
            // A texture stands for the colour it would be tinted with.
            if (slot.textures[0]) slot.diffuse = glm::vec4(1.0f, 1.0f, 1.0f, slot.diffuse.a);
        }
        object.materials.push_back(slot);
    }
    // At least one slot exists from here on, so slot 0 is a valid fallback for any face.
    if (object.materials.empty()) object.materials.push_back(MaterialSlot{});
    object.ownMaterials = object.materials;
}

// MD2 and MD3 files: every keyframe is kept (the importer would read one).
std::unique_ptr<Object3D> loadKeyframeObject(CXXfs& files, const std::string& path, const std::vector<uint8_t>& bytes,
                                             const TextureLoader& textures, std::string& error) {
    // Builds the object without a skeleton. The reader numbers face materials by surface, so
    // pushing one slot per surface, in order, is all the mapping needed.
    KeyframeModel model;
    if (!readKeyframeModel(bytes, model, error)) return nullptr;
    auto object = std::make_unique<Object3D>();
    object->faces = std::move(model.faces);
    // A skin file names the textures of an MD3's surfaces before the surfaces do.
    std::map<std::string, std::string> skin;
    // MD2 surfaces carry no name, so a named first surface tells that this is an MD3 and a skin
    // file is worth looking for.
    if (!model.surfaces.empty() && !model.surfaces[0].name.empty()) skin = readSkinFile(files, path);
    for (const KeyframeModel::Surface& surface : model.surfaces) {
        MaterialSlot slot;
        slot.name = surface.name;
        // The skin is searched by the lower-case surface name; a surface it does not list keeps
        // the texture the model itself names.
        auto named = skin.find(lowerCase(surface.name));
        const std::string& written = named != skin.end() ? named->second : surface.texture;
        if (!written.empty()) slot.textures[0] = modelTexture(files, written, path, textures);
        object->materials.push_back(slot);
    }
    object->ownMaterials = object->materials;
    auto frames = std::make_shared<Keyframes>(std::move(model.frames));
    // The arrays start as frame 0, which agrees with the object's default pose (frame 0, no blend)
    // and with poseInArrays being true.
    object->vertices.assign(frames->positions.begin(), frames->positions.begin() + frames->vertices);
    object->normals.assign(frames->normals.begin(), frames->normals.begin() + frames->vertices);
    object->keyframes = std::move(frames);
    object->computeFaceNormals();
    object->computeBounds();
    return object;
}

}  // namespace

// Keeps the trailing slash, so a file name can be appended directly: "a/b/c.obj" gives "a/b/", and
// a bare "c.obj" gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Recomputes vertices and normals for a moment of the animation: morph offsets are added in the
// node's space first, then the node or bone matrices carry the result into object space. It does
// nothing without a skeleton. The bounds are not updated here; loadObjectFile computes them once
// after its first pose.
void poseObject(Object3D& object, double seconds) {
    if (!object.skeleton) return;
    const Skeleton& s = *object.skeleton;
    s.pose(seconds, object.nodePose);
    s.morphWeights(seconds, object.targetWeights);
    object.bonePose.resize(s.bones.size());
    for (size_t b = 0; b < s.bones.size(); ++b) {
        // Read from the right: the offset takes a vertex from the mesh's space into the bone's,
        // and the bone node's current pose takes it on into object space.
        object.bonePose[b] = object.nodePose[static_cast<size_t>(s.bones[b].node)] * s.bones[b].offset;
    }
    const size_t count = object.restVertices.size();
    // Each pose starts again from the rest arrays, so calls don't build on one another and may
    // come with times in any order.
    object.vertices.assign(object.restVertices.begin(), object.restVertices.end());
    object.normals.assign(object.restNormals.begin(), object.restNormals.end());
    for (size_t t = 0; t < s.targets.size(); ++t) {
        const float w = object.targetWeights[t];
        const Skeleton::MorphTarget& target = s.targets[t];
        if (w == 0.0f) continue;
        // A run of offsets stops at the object's last vertex, so a target can't write past the
        // arrays.
        for (size_t v = 0; v < target.positions.size() && target.first + v < count; ++v) {
            OVertex& p = object.vertices[target.first + v];
            p.x += w * target.positions[v].x;
            p.y += w * target.positions[v].y;
            p.z += w * target.positions[v].z;
        }
        for (size_t v = 0; v < target.normals.size() && target.first + v < count; ++v) {
            OVertex& n = object.normals[target.first + v];
            n.x += w * target.normals[v].x;
            n.y += w * target.normals[v].y;
            n.z += w * target.normals[v].z;
        }
    }
    glm::mat4 skinned;
    for (size_t i = 0; i < count; ++i) {
        // The default is the vertex's own node; only a vertex with bone weights switches to the
        // blended matrix below.
        const glm::mat4* m = &object.nodePose[object.vertexNode[i]];
        if (i < s.weights.size()) {
            const Skeleton::VertexWeights& w = s.weights[i];
            const float sum = w.weight[0] + w.weight[1] + w.weight[2] + w.weight[3];
            if (sum > 0.0f) {
                skinned = glm::mat4(0.0f);
                for (int k = 0; k < 4; ++k) {
                    // Dividing by the sum makes the shares add up to 1 even when weights were
                    // dropped or don't add up in the file: 0.5 and 0.25 become 2/3 and 1/3.
                    // Without it the vertex would be pulled toward the origin.
                    if (w.weight[k] > 0.0f) skinned += object.bonePose[w.bone[k]] * (w.weight[k] / sum);
                }
                m = &skinned;
            }
        }
        OVertex& v = object.vertices[i];
        OVertex& vn = object.normals[i];
        const glm::vec4 p = *m * glm::vec4(v.x, v.y, v.z, 1.0f);
        // The 3x3 part leaves out the translation, which must not move a direction. Scale,
        // blending and morph offsets change the length, so it is set back to 1; a zero normal
        // stays zero rather than being divided by 0.
        glm::vec3 n = glm::mat3(*m) * glm::vec3(vn.x, vn.y, vn.z);
        const float len = glm::length(n);
        if (len > 0.0f) n /= len;
        v = OVertex{p.x, p.y, p.z};
        vn = OVertex{n.x, n.y, n.z};
    }
    // Face normals come from the positions, so they are renewed after all vertices have moved; the
    // flag then has the next draw upload the arrays.
    object.computeFaceNormals();
    object.geometryChanged = true;
}

// Returns the object, or null with the reason in `error`. The format of an MD2 or MD3 is told from
// the bytes, not from the file's extension.
std::unique_ptr<Object3D> loadObjectFile(CXXfs& files, const std::string& name, const TextureLoader& textures,
                                         std::string& error) {
    const std::string path = CXXfs::NormalizePath(name.c_str());
    std::vector<uint8_t> bytes;
    if (!files.LoadFile(path.c_str(), bytes, kModelLimit)) {
        error = files.LastError();
        return nullptr;
    }
    if (isKeyframeModel(bytes)) return loadKeyframeObject(files, path, bytes, textures, error);
    Assimp::Importer importer;
    // The importer takes ownership of the handler and deletes it. It opens the path again through
    // it, as well as any companion file the model names.
    importer.SetIOHandler(new EngineFiles(files));
    // Together with SortByPType this drops points and lines, leaving meshes of triangles alone.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // The scene belongs to `importer` and goes with it on return, so everything the object keeps
    // is copied out. ConvertToLeftHanded mirrors z, flips the v texture coordinate and reverses
    // the winding, to suit the left-handed view.
    const aiScene* scene = importer.ReadFile(
        path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                  aiProcess_LimitBoneWeights | aiProcess_ConvertToLeftHanded);
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        error = importer.GetErrorString();
        // A scene can be flagged incomplete without the importer giving a message; the caller
        // still gets a reason.
        if (error.empty()) error = "no scene in the file";
        return nullptr;
    }
    auto object = std::make_unique<Object3D>();
    Builder builder{scene, *object, {}, {}, {}, {}, {}};
    builder.addNode(scene->mRootNode, -1);
    if (object->faces.empty()) {
        error = "the file holds no triangles";
        return nullptr;
    }
    builder.resolveBones();
    addMaterials(scene, files, path, textures, *object);
    builder.addAnimation();
    const Skeleton& skeleton = builder.skeleton;
    // Nodes alone don't call for a skeleton, as every file has them; it takes something that can
    // move. All additions to the skeleton must be done by now, since it is moved into the object
    // and shared as const.
    if (!skeleton.tracks.empty() || !skeleton.bones.empty() || !skeleton.morphTracks.empty()) {
        object->skeleton = std::make_shared<Skeleton>(std::move(builder.skeleton));
        poseObject(*object, 0.0);
    } else {
        // A still object keeps its vertices in object space only.
        object->vertices.resize(object->restVertices.size());
        object->normals.resize(object->restNormals.size());
        for (size_t i = 0; i < object->restVertices.size(); ++i) {
            // The rest transform is applied once, here, with normals handled as in poseObject. The
            // rest arrays are emptied afterwards, and without a skeleton poseObject leaves the
            // object alone.
            const glm::mat4& m = builder.global[object->vertexNode[i]];
            const OVertex& r = object->restVertices[i];
            const OVertex& rn = object->restNormals[i];
            const glm::vec4 p = m * glm::vec4(r.x, r.y, r.z, 1.0f);
            glm::vec3 n = glm::mat3(m) * glm::vec3(rn.x, rn.y, rn.z);
            const float len = glm::length(n);
            if (len > 0.0f) n /= len;
            object->vertices[i] = OVertex{p.x, p.y, p.z};
            object->normals[i] = OVertex{n.x, n.y, n.z};
        }
        object->restVertices.clear();
        object->restNormals.clear();
        object->vertexNode.clear();
        object->computeFaceNormals();
    }
    for (OFace& f : object->faces) {
        if (f.material >= object->materials.size()) f.material = 0;
    }
    // Last, because both branches above have by now put the vertices into object space.
    object->computeBounds();
    return object;
}

}  // namespace quenda
