// The camera modifiers that animate one field of the camera.
#pragma once

#include "modifiers/RangeModifier.h"
#include "quenda/Quenda.h"
#include "resources/XCameraResource.h"

// Animates a float field of the camera.
template <float XCameraResource::*Field, ModifType Type>
class CameraValueModifier : public RangeModifier<float> {
public:
    // The field is a template argument, so each subclass fixes at compile time what it writes. A
    // resource that is not a camera, or null, is ignored.
    void ModifyResource(XResource* resource, float t) override {
        if (auto* camera = dynamic_cast<XCameraResource*>(resource)) camera->*Field = valueAt(t);
    }

protected:
    // Subclasses pass the same key they are registered under in the factory.
    explicit CameraValueModifier(const char* key) : RangeModifier(Type, PRE_MODIFIER, key) {}
};

// Puts a point of the camera on a path resource; the interpolated value is
// the path's parameter. Without a path the camera is left alone.
template <Vector3 XCameraResource::*Field, ModifType Type>
class CameraPathModifier : public RangeModifier<float> {
public:
    void ModifyResource(XResource* resource, float t) override {
        auto* camera = dynamic_cast<XCameraResource*>(resource);
        // A handle of 0 stands for no path; returning here keeps the camera's present point.
        if (!camera || !path_.handle) return;
        // Interpolate() gets the address of the camera's own field, so the point lands there
        // without a copy in between.
        camera->getQuenda()->P3D()->Interpolate(path_.handle, valueAt(t), &(camera->*Field));
    }

protected:
    explicit CameraPathModifier(const char* key) : RangeModifier(Type, PRE_MODIFIER, key) {}
    // The path is the one setting this class adds to the range, so it is read and written here and
    // the rest is left to RangeModifier.
    void readSettings(XmlNode* node) override { path_.read(node); }
    void writeLeading(ModifierXml::Writer& w) override { path_.write(w); }

private:
    PathSetting path_;
};

class CameraFovhModifier : public CameraValueModifier<&XCameraResource::hFov, MODIF_CAMERA_HFOV> {
public:
    CameraFovhModifier() : CameraValueModifier("LinkToHFov") {}
};

class CameraFovvModifier : public CameraValueModifier<&XCameraResource::vFov, MODIF_CAMERA_VFOV> {
public:
    CameraFovvModifier() : CameraValueModifier("LinkToVFov") {}
};

// Shares its type code with the modifiers of object positions, so getType() cannot tell them
// apart.
class CameraPathPosModifier : public CameraPathModifier<&XCameraResource::position, MODIF_POSITION> {
public:
    CameraPathPosModifier() : CameraPathModifier("LinkToCameraPathPos") {}
};

class CameraPathLookAtModifier : public CameraPathModifier<&XCameraResource::lookAt, MODIF_CAMERA_PATH_LOOKAT> {
public:
    CameraPathLookAtModifier() : CameraPathModifier("LinkToCameraPathLookAt") {}
};

// Animates the camera's position.
class CameraPosModifier : public RangeModifier<ixVector3> {
public:
    CameraPosModifier() : RangeModifier(MODIF_CAMERA_POSITION, PRE_MODIFIER, "LinkToCameraPosition") {}
    void ModifyResource(XResource* resource, float t) override {
        if (auto* camera = dynamic_cast<XCameraResource*>(resource)) {
            // The blended value and the camera's field are of different vector types, hence the
            // copy by component.
            const ixVector3 v = valueAt(t);
            camera->position = Vector3{v.x, v.y, v.z};
        }
    }
};
