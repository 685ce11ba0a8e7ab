/*
 * Keeps 3D objects behind handles and loads, changes and draws them. An operation looks its handle
 * up first; an unknown one makes it do nothing or return 0, false or null. Textures have owners:
 * those an object's file brought belong to the object, those of a material file to the MaterialSet
 * that LoadMaterials returns, and they go when their owner goes. Drawing asks the device for a
 * renderer and passes it the object with the current scene state. Callers may also edit the vertex
 * arrays directly, which takes a keyframed object over to drawing from those arrays.
 */
#include "quenda/CXO3d.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Device.h"
#include "quenda/CXXfs.h"
#include "quenda/Report.h"
#include "quenda/Seams.h"
#include "scene/MtlFile.h"
#include "scene/ObjectLoader.h"

namespace quenda {

// A material file applied to an object, and what the object had before.
struct MaterialSet {
    // A handle and not a pointer, because the object may be destroyed before the set is freed.
    uint32_t object = 0;
    std::vector<MaterialSlot> previous;
    std::unique_ptr<const OwnedTextures> textures;
};

}  // namespace quenda

using quenda::Object3D;

CXO3d::CXO3d(quenda::Device& device, CXXfs& files)
    : device_(device),
      files_(files),
      objects_(std::make_unique<quenda::HandlePool<Object3D>>()),
      materialSets_(std::make_unique<quenda::HandlePool<quenda::MaterialSet>>()) {}

CXO3d::~CXO3d() {
    // Removing objects may delete GL objects, which needs the context current; for the same reason
    // DestroyObject and FreeMaterials do this first.
    device_.makeCurrent();
    objects_.reset();
}

void CXO3d::EnableLighting(int on) {
    quenda::seams::trace("CXO3d", "EnableLighting", on);
    device_.setLighting(on);
}

int CXO3d::LightingEnabled() const { return device_.lighting(); }

Object3D* CXO3d::find(uint32_t object) const { return objects_->find(object); }

uint32_t CXO3d::loadTexture(const std::string& path) {
    return device_.textures().loadFile(files_, path);
}

uint32_t CXO3d::LoadObject(const char* file) {
    quenda::seams::trace("CXO3d", "LoadObject", file ? file : "");
    const std::string path = CXXfs::NormalizePath(file);
    std::vector<uint32_t> loaded;
    // Notes each texture the loader gets, so that ownership can be settled after the load; a 0 is
    // a failed load and is passed on without being noted.
    auto keep = [&loaded](uint32_t texture) {
        if (texture) loaded.push_back(texture);
        return texture;
    };
    quenda::TextureLoader textures{[this, &keep](const std::string& p) { return keep(loadTexture(p)); },
                                   [this, &keep](const std::vector<uint8_t>& bytes, const std::string& name) {
                                       return keep(device_.textures().loadFromMemory(bytes, name));
                                   }};
    std::string error;
    std::unique_ptr<Object3D> object = quenda::loadObjectFile(files_, path, textures, error);
    // The object owns what its file brought, so that destroying it frees them.
    auto owned = std::make_shared<const quenda::OwnedTextures>(device_.textures(), std::move(loaded));
    // The textures already have an owner here, so when a load fails after bringing some in, they
    // are freed as owned goes out of scope.
    if (!object) {
        quenda::reportf("OBJECT", "cannot load \"%s\": %s", path.c_str(), error.c_str());
        return 0;
    }
    object->modelTextures = std::move(owned);
    return objects_->add(std::move(object));
}

uint32_t CXO3d::DuplicateObject(uint32_t object) {
    quenda::seams::trace("CXO3d", "DuplicateObject", object);
    const Object3D* o = objects_->find(object);
    if (!o) return 0;
    // The copy shares modelTextures with the original, so the file's textures stay until the last
    // of the copies is destroyed. Position, angles and material slots are its own from here on.
    return objects_->add(std::make_unique<Object3D>(*o));
}

uint32_t CXO3d::CreateCube(float sx, float sy, float sz) {
    quenda::seams::trace("CXO3d", "CreateCube", sx, sy, sz);
    return objects_->add(quenda::makeBox(sx, sy, sz));
}

void CXO3d::DestroyObject(uint32_t object) {
    quenda::seams::trace("CXO3d", "DestroyObject", object);
    device_.makeCurrent();
    objects_->remove(object);
}

// Applies a material file to an object and returns a handle to undo it with. The file is read
// before the object is checked, so an unreadable file is reported even when the handle is bad too.
// Materials that find no slot are skipped, and the set is still returned.
uint32_t CXO3d::LoadMaterials(uint32_t object, const char* file) {
    quenda::seams::trace("CXO3d", "LoadMaterials", object, file ? file : "");
    const std::string path = CXXfs::NormalizePath(file);
    Object3D* o = objects_->find(object);
    std::vector<uint8_t> bytes;
    if (!files_.LoadFile(path.c_str(), bytes, quenda::kMaterialLimit)) {
        quenda::reportf("MATERIAL", "cannot load \"%s\": %s", path.c_str(), files_.LastError().c_str());
        return 0;
    }
    if (!o) {
        quenda::reportf("MATERIAL", "\"%s\" names no loaded object to apply to", path.c_str());
        return 0;
    }
    const std::vector<quenda::MtlMaterial> parsed = quenda::parseMtl(std::string(bytes.begin(), bytes.end()));
    auto set = std::make_unique<quenda::MaterialSet>();
    set->object = object;
    // The whole table is copied before the first slot changes, so FreeMaterials can put it back in
    // one step.
    set->previous = o->materials;
    const std::string folder = quenda::folderOf(path);
    std::vector<uint32_t> loaded;
    for (size_t i = 0; i < parsed.size(); ++i) {
        const quenda::MtlMaterial& m = parsed[i];
        // By name first; a set whose names match nothing goes on by order.
        size_t slot = o->materials.size();
        for (size_t s = 0; s < o->materials.size(); ++s) {
            // There is no break, so of several slots with the same name the last one is taken.
            if (o->materials[s].name == m.name) slot = s;
        }
        // This is decided for each material by itself. With three slots and four materials whose
        // names are all unknown, materials 0 to 2 go to slots 0 to 2 and the fourth is skipped.
        if (slot == o->materials.size() && i < o->materials.size()) slot = i;
        if (slot == o->materials.size()) continue;
        quenda::MaterialSlot& target = o->materials[slot];
        // Set before the map is tried, so a material whose texture cannot be loaded still shows
        // its plain colour.
        target.diffuse = m.diffuse;
        if (!m.diffuseMap.empty()) {
            std::string map = CXXfs::NormalizePath(m.diffuseMap.c_str());
            // A map path without a leading slash is taken from the folder of the material file.
            if (map[0] != '/') map = folder + map;
            const uint32_t texture = loadTexture(map);
            if (texture) {
                loaded.push_back(texture);
                target.textures[0] = texture;
                // White keeps the texture's own colours untinted; only the material's alpha still
                // counts.
                target.diffuse = glm::vec4(1.0f, 1.0f, 1.0f, m.diffuse.a);
            }
        }
    }
    // The set owns only textures loaded here; those the slots had before keep their owner and are
    // still there to be restored.
    set->textures = std::make_unique<const quenda::OwnedTextures>(device_.textures(), std::move(loaded));
    return materialSets_->add(std::move(set));
}

void CXO3d::FreeMaterials(uint32_t materials, int restore) {
    quenda::seams::trace("CXO3d", "FreeMaterials", materials, restore);
    quenda::MaterialSet* set = materialSets_->find(materials);
    if (!set) return;
    device_.makeCurrent();
    if (restore) {
        // Restoring replaces the whole table, so slot changes made since LoadMaterials are undone
        // as well. If the object is gone, only the set is removed.
        if (Object3D* o = objects_->find(set->object)) o->materials = set->previous;
    }
    materialSets_->remove(materials);  // and with it the textures it loaded
}

void CXO3d::SetObjectPosition(uint32_t object, float x, float y, float z) {
    quenda::seams::trace("CXO3d", "SetObjectPosition", object, x, y, z);
    if (Object3D* o = objects_->find(object)) o->position = Vector3{x, y, z};
}

void CXO3d::SetObjectAngles(uint32_t object, float x, float y, float z) {
    quenda::seams::trace("CXO3d", "SetObjectAngles", object, x, y, z);
    if (Object3D* o = objects_->find(object)) o->angles = Vector3{x, y, z};
}

bool CXO3d::GetObjectPlacement(uint32_t object, Vector3* position, Vector3* angles) const {
    const Object3D* o = objects_->find(object);
    if (!o) return false;
    if (position) *position = o->position;
    if (angles) *angles = o->angles;
    return true;
}

// Poses the object at a frame plus a fraction; one with neither keyframes nor a skeleton is left
// as it is. Frame 4294967295 with a fraction of 0.25 becomes -1 + 0.25 = -0.75.
void CXO3d::SetActualFrame(uint32_t object, uint32_t frame, float fraction) {
    quenda::seams::trace("CXO3d", "SetActualFrame", object, frame, fraction);
    Object3D* o = objects_->find(object);
    if (!o) return;
    // The frame is taken as signed: a modifier may pass -1 as 4294967295.
    const double frames = static_cast<double>(static_cast<int32_t>(frame)) + fraction;
    if (o->keyframes) {
        o->setKeyframe(frames);
    } else if (o->skeleton) {
        // Skeletons are posed by time in seconds at 30 frames a second: frame 45 is 1.5.
        quenda::poseObject(*o, frames / 30.0);
    }
}

void CXO3d::SetMaterialTextured(uint32_t object, uint32_t material, uint32_t operation, uint32_t texture0,
                                uint32_t texture1, uint32_t texture2) {
    quenda::seams::trace("CXO3d", "SetMaterialTextured", object, material, operation, texture0, texture1, texture2);
    Object3D* o = objects_->find(object);
    // The slot must exist already; this call never lengthens the table.
    if (!o || material >= o->materials.size()) return;
    quenda::MaterialSlot& slot = o->materials[material];
    slot.operation = operation;
    slot.textures[0] = texture0;
    slot.textures[1] = texture1;
    slot.textures[2] = texture2;
    // A texture stands for the colour; the tint is the slot's alpha only.
    if (texture0) slot.diffuse = glm::vec4(1.0f, 1.0f, 1.0f, slot.diffuse.a);
}

uint32_t CXO3d::GetNumberOfMaterials(uint32_t object) const {
    const Object3D* o = objects_->find(object);
    return o ? static_cast<uint32_t>(o->materials.size()) : 0;
}

// Needs room for three texture handles, while operation may be null. Nothing is written when false
// is returned.
bool CXO3d::GetMaterialTextured(uint32_t object, uint32_t material, uint32_t textures[3], uint32_t* operation) const {
    const Object3D* o = objects_->find(object);
    if (!o || material >= o->materials.size()) return false;
    const quenda::MaterialSlot& slot = o->materials[material];
    for (int i = 0; i < 3; ++i) textures[i] = slot.textures[i];
    if (operation) *operation = slot.operation;
    return true;
}

void CXO3d::SetGeometryMode(uint32_t object, int smooth, int cullBack) {
    quenda::seams::trace("CXO3d", "SetGeometryMode", object, smooth, cullBack);
    if (Object3D* o = objects_->find(object)) {
        o->smooth = smooth != 0;
        o->cullBack = cullBack != 0;
    }
}

void CXO3d::SetFlatEnvironmentShading(int flat) { device_.setFlatShading(flat != 0); }

// The common part of both draw calls, which differ only in the wire flag. With no renderer to be
// had the object is skipped.
void CXO3d::draw(uint32_t object, uint32_t flags, bool wire) {
    Object3D* o = objects_->find(object);
    if (!o) return;
    if (quenda::Renderer* r = device_.beginDraw()) {
        r->drawObject(*o, device_.textures(), device_.sceneState(), flags, wire);
    }
}

void CXO3d::DrawAllObject(uint32_t object, uint32_t flags) {
    quenda::seams::trace("CXO3d", "DrawAllObject", object, flags);
    draw(object, flags, false);
}

void CXO3d::DrawAllObjectWireFrame(uint32_t object, uint32_t flags) {
    quenda::seams::trace("CXO3d", "DrawAllObjectWireFrame", object, flags);
    draw(object, flags, true);
}

void CXO3d::DrawDynamicLight(uint32_t object, const Sphere3* sphere, uint32_t texture2D, uint32_t texture1D,
                             uint32_t reserved, uint32_t flags) {
    quenda::seams::trace("CXO3d", "DrawDynamicLight", object, texture2D, texture1D, reserved, flags);
    Object3D* o = objects_->find(object);
    if (!o || !sphere) return;
    if (quenda::Renderer* r = device_.beginDraw()) {
        r->drawLight(*o, device_.textures(), device_.sceneState(), *sphere, texture2D, texture1D, nullptr,
                     o->faces.size());
    }
}

uint32_t CXO3d::GetNumberVertex(uint32_t object) const {
    const Object3D* o = objects_->find(object);
    return o ? static_cast<uint32_t>(o->vertices.size()) : 0;
}

uint32_t CXO3d::GetNumberOfFaces(uint32_t object) const {
    const Object3D* o = objects_->find(object);
    return o ? static_cast<uint32_t>(o->faces.size()) : 0;
}

// Used wherever a caller is given vertices or normals, or says that it changed them. A keyframed
// object is first posed into its arrays, so that the caller finds the current pose there.
Object3D* CXO3d::takeArrays(uint32_t object) {
    Object3D* o = objects_->find(object);
    if (o && o->keyframes) {
        // Whoever holds the arrays may change them: from now on they are drawn.
        o->poseArrays();
        o->cpuArrays = true;
    }
    return o;
}

// The pointer goes into the object's own array: it is good until SetVertexArray replaces the
// vertices or the object is destroyed. An object without vertices gives null.
OVertex* CXO3d::GetVertexPointer(uint32_t object) {
    Object3D* o = takeArrays(object);
    return o && !o->vertices.empty() ? o->vertices.data() : nullptr;
}

OFace* CXO3d::GetFacesPointer(uint32_t object) {
    // Only vertices and normals are posed, so taking the faces leaves a keyframed object's way of
    // drawing unchanged.
    Object3D* o = objects_->find(object);
    return o && !o->faces.empty() ? o->faces.data() : nullptr;
}

OVertex* CXO3d::GetObjectNormalsPointer(uint32_t object) {
    Object3D* o = takeArrays(object);
    return o && !o->normals.empty() ? o->normals.data() : nullptr;
}

void CXO3d::RefreshGeometry(uint32_t object) {
    // Changes written through the pointers cannot be noticed by the object, so this flag has to
    // announce them.
    if (Object3D* o = takeArrays(object)) o->geometryChanged = true;
}

// Replaces the vertices and makes the object a still one. The faces are kept and now index the new
// array, so count must cover the highest index they use; vertices must point to at least count
// entries.
void CXO3d::SetVertexArray(uint32_t object, const OVertex* vertices, uint32_t count) {
    quenda::seams::trace("CXO3d", "SetVertexArray", object, count);
    Object3D* o = objects_->find(object);
    if (!o) return;
    o->vertices.assign(vertices, vertices + count);
    // The animation poses the old vertices; the new array stands on its own.
    o->skeleton.reset();
    o->keyframes.reset();
    // The new array is itself the pose now, with no keyframes left that could be drawn instead of
    // it.
    o->poseInArrays = true;
    o->cpuArrays = false;
    // The rest pose and the node of each vertex describe the old array and may not even match the
    // new count.
    o->restVertices.clear();
    o->restNormals.clear();
    o->vertexNode.clear();
    // Normals and bounds were worked out from the old vertices, so they are computed again before
    // the object is marked as changed.
    o->computeFaceNormals();
    o->computeVertexNormals();
    o->computeBounds();
    o->geometryChanged = true;
    o->topologyChanged = true;
}
