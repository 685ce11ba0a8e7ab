#pragma once

#include <cstdint>
#include <memory>

#include "quenda/Mesh.h"
#include "quenda/Types.h"

class CXXfs;
namespace quenda {
class Device;
struct Object3D;
template <class T>
class HandlePool;
struct MaterialSet;
}  // namespace quenda

// 3D objects: loaded from files (OBJ, 3DS, glTF, FBX ... through Assimp;
// MD2 and MD3 with all their keyframes),
// duplicated, boxes; their materials, place, animation and drawing.
class CXO3d {
public:
    CXO3d(quenda::Device& device, CXXfs& files);
    ~CXO3d();
    CXO3d(const CXO3d&) = delete;
    CXO3d& operator=(const CXO3d&) = delete;

    // Objects are shaded by the fixed light at the camera when on; unlit
    // (their plain material colour) when off. Off until switched on.
    void EnableLighting(int on);
    int LightingEnabled() const;

    // Every mesh of the file becomes one object, with a material slot per
    // material. 0 (with one stderr line) when the file does not load.
    uint32_t LoadObject(const char* file);
    // A deep copy: its own vertices, faces and materials.
    uint32_t DuplicateObject(uint32_t object);
    // A box of the given sizes, centred on the origin.
    uint32_t CreateCube(float sx, float sy, float sz);
    void DestroyObject(uint32_t object);

    // A Wavefront MTL file applied to the object's slots, matched by name,
    // else by order; map_Kd textures are relative to the MTL file. Returns
    // the material set, 0 when the file does not load.
    uint32_t LoadMaterials(uint32_t object, const char* file);
    // Releases the set's textures; with `restore`, the object gets back the
    // materials it had before the set.
    void FreeMaterials(uint32_t materials, int restore);

    void SetObjectPosition(uint32_t object, float x, float y, float z);
    // 512 units to a turn; z is applied first, then y, then x.
    void SetObjectAngles(uint32_t object, float x, float y, float z);
    bool GetObjectPlacement(uint32_t object, Vector3* position, Vector3* angles) const;
    // Vertex keyframes (MD2, MD3): `frame` and the next one, blended by
    // `fraction`. Other files: the pose of their first animation (nodes,
    // skins, morph targets) at `frame` + `fraction`, with 30 frames to a
    // second. Beyond the last frame the animation starts again.
    void SetActualFrame(uint32_t object, uint32_t frame, float fraction);

    // The textures (t0, t1 and the bump texture t2) and operation of a slot.
    void SetMaterialTextured(uint32_t object, uint32_t material, uint32_t operation, uint32_t texture0,
                             uint32_t texture1, uint32_t texture2);
    uint32_t GetNumberOfMaterials(uint32_t object) const;
    // The slot's three textures and its operation; false for no such slot.
    bool GetMaterialTextured(uint32_t object, uint32_t material, uint32_t textures[3], uint32_t* operation) const;
    // smooth: vertex normals (else face normals); cullBack: only faces turned
    // to the camera are drawn.
    void SetGeometryMode(uint32_t object, int smooth, int cullBack);
    // Face normals for every object drawn from now on.
    void SetFlatEnvironmentShading(int flat);

    // flags: DRAW_TEXTURED, DRAW_LIT.
    void DrawAllObject(uint32_t object, uint32_t flags);
    void DrawAllObjectWireFrame(uint32_t object, uint32_t flags);
    // Adds the light inside its sphere to the object already drawn: the 2D
    // texture projected from the centre, the 1D texture as the falloff.
    void DrawDynamicLight(uint32_t object, const Sphere3* sphere, uint32_t texture2D, uint32_t texture1D,
                          uint32_t reserved, uint32_t flags);

    uint32_t GetNumberVertex(uint32_t object) const;
    uint32_t GetNumberOfFaces(uint32_t object) const;
    // The arrays of the pose the object stands in; the object is drawn from
    // them from then on.
    OVertex* GetVertexPointer(uint32_t object);
    OFace* GetFacesPointer(uint32_t object);
    OVertex* GetObjectNormalsPointer(uint32_t object);
    // Takes the changed vertex (and normal) arrays, and changed faces.
    void RefreshGeometry(uint32_t object);
    // Replaces the vertex array. Point the faces at the new vertices first:
    // normals are made from the faces, texture coordinates from their corners.
    void SetVertexArray(uint32_t object, const OVertex* vertices, uint32_t count);

    // For the octree module.
    quenda::Object3D* find(uint32_t object) const;

private:
    uint32_t loadTexture(const std::string& path);
    quenda::Object3D* takeArrays(uint32_t object);
    void draw(uint32_t object, uint32_t flags, bool wire);

    quenda::Device& device_;
    CXXfs& files_;
    std::unique_ptr<quenda::HandlePool<quenda::Object3D>> objects_;
    std::unique_ptr<quenda::HandlePool<quenda::MaterialSet>> materialSets_;
};
