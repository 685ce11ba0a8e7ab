// The camera modifiers that differ only in the field they animate.
#pragma once

#include <cstdint>

#include "modifiers/BaseModifier.h"
#include "modifiers/ModifierXml.h"
#include "quenda/Quenda.h"
#include "resources/XCameraResource.h"

// Animates one float field of the camera between ValueStart and ValueEnd.
template <float XCameraResource::*Field, ModifType Type>
class CameraValueModifier : public BaseModifier {
public:
    void ModifyResource(XResource* resource, float t) override {
        if (auto* camera = dynamic_cast<XCameraResource*>(resource)) getInterpolator()->getValue(t, &(camera->*Field));
    }
    void loadXMLNode(XmlNode* node) override {
        valueStart_ = ModifierXml::readFloat(node, "ValueStart");
        valueEnd_ = ModifierXml::readFloat(node, "ValueEnd");
        rebuildInterpolator(XINTERP_FLOAT, valueStart_, valueEnd_, ModifierXml::readCurve(node));
    }
    void saveXML(std::ostream& os) override {
        ModifierXml::Writer w(os, key_);
        w.value("ValueStart", valueStart_);
        w.value("ValueEnd", valueEnd_);
        w.curve(getInterpolator());
    }

protected:
    explicit CameraValueModifier(const char* key) : BaseModifier(Type, PRE_MODIFIER), key_(key) {}

private:
    const char* key_;
    float valueStart_ = 0.0f;
    float valueEnd_ = 0.0f;
};

// Puts one point of the camera on a path resource; the interpolated value
// is the path's parameter. Without a path the camera is left alone.
template <Vector3 XCameraResource::*Field, ModifType Type>
class CameraPathModifier : public BaseModifier {
public:
    void ModifyResource(XResource* resource, float t) override {
        auto* camera = dynamic_cast<XCameraResource*>(resource);
        if (!camera || !path_) return;
        float p = 0.0f;
        getInterpolator()->getValue(t, &p);
        camera->getQuenda()->P3D()->Interpolate(path_, p, &(camera->*Field));
    }
    void loadXMLNode(XmlNode* node) override {
        pathResource_ = ModifierXml::readResource(node, "Path");
        path_ = ModifierXml::handleOf(pathResource_);
        valueStart_ = ModifierXml::readFloat(node, "ValueStart");
        valueEnd_ = ModifierXml::readFloat(node, "ValueEnd");
        rebuildInterpolator(XINTERP_FLOAT, valueStart_, valueEnd_, ModifierXml::readCurve(node));
    }
    void saveXML(std::ostream& os) override {
        ModifierXml::Writer w(os, key_);
        w.resource("Path", pathResource_);
        w.value("ValueStart", valueStart_);
        w.value("ValueEnd", valueEnd_);
        w.curve(getInterpolator());
    }
    uint32_t getPath() const { return path_; }

protected:
    explicit CameraPathModifier(const char* key) : BaseModifier(Type, PRE_MODIFIER), key_(key) {}

private:
    const char* key_;
    XResource* pathResource_ = nullptr;  // written back by name
    uint32_t path_ = 0;
    float valueStart_ = 0.0f;
    float valueEnd_ = 0.0f;
};

class CameraFovhModifier : public CameraValueModifier<&XCameraResource::hFov, MODIF_CAMERA_HFOV> {
public:
    CameraFovhModifier() : CameraValueModifier("LinkToHFov") {}
};

class CameraFovvModifier : public CameraValueModifier<&XCameraResource::vFov, MODIF_CAMERA_VFOV> {
public:
    CameraFovvModifier() : CameraValueModifier("LinkToVFov") {}
};

class CameraPathPosModifier : public CameraPathModifier<&XCameraResource::position, MODIF_POSITION> {
public:
    CameraPathPosModifier() : CameraPathModifier("LinkToCameraPathPos") {}
};

class CameraPathLookAtModifier : public CameraPathModifier<&XCameraResource::lookAt, MODIF_CAMERA_PATH_LOOKAT> {
public:
    CameraPathLookAtModifier() : CameraPathModifier("LinkToCameraPathLookAt") {}
};
