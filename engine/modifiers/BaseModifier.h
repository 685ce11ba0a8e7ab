#pragma once

#include <cstdint>

#include <iosfwd>

#include "values/XInterpolator.h"

class XmlNode;
class XResource;
class XCurve;

enum ApplyModeType : int32_t {
    PRE_MODIFIER = 0,   // applied before the effect draws its resource
    POST_MODIFIER = 1,  // applied after it
};

// Type codes, fixed per class; nothing behaves differently by them.
enum ModifType : int32_t {
    MODIF_NONE = 0,
    MODIF_POSITION = 1,  // object position, object on a path, camera on a path
    MODIF_ROTATION = 2,
    MODIF_ANIMATION = 3,
    MODIF_LIGHT = 4,
    MODIF_TEXTURE = 5,
    MODIF_CAMERA_POSITION = 6,
    MODIF_CAMERA_LOOKAT = 7,
    MODIF_CAMERA_VFOV = 8,
    MODIF_CAMERA_HFOV = 9,
    MODIF_CAMERA_PATH_LOOKAT = 11,
    MODIF_GLOBAL_ALPHA = 12,
    MODIF_PLANE2D_POSITION = 13,
    MODIF_PLANE2D_ROTATION = 14,
    MODIF_PLANE2D_SCALE = 15,
    MODIF_PLANE2D_GLOW = 16,
    MODIF_PLANE2D_RADIALBLUR = 17,
    MODIF_SCRATCHING = 18,
    MODIF_WIREFRAME = 19,
    MODIF_XPLODE = 20,
    MODIF_CLONE = 21,
    MODIF_EFFECTS_TO_RTT = 22,
    MODIF_VERTEX_ATRACTOR = 23,
    MODIF_FLAT = 24,
};

// What an effect applies to its resource every frame, given the progress t.
class BaseModifier {
public:
    virtual ~BaseModifier() { delete interpolator_; }
    BaseModifier(const BaseModifier&) = delete;
    BaseModifier& operator=(const BaseModifier&) = delete;

    virtual void ModifyResource(XResource* resource, float t) = 0;
    virtual void loadXMLNode(XmlNode* node) = 0;
    virtual void saveXML(std::ostream& os) = 0;

    ModifType getType() const { return type_; }
    ApplyModeType getApplyMode() const { return applyMode_; }
    XInterpolator* getInterpolator() const { return interpolator_; }
    // The modifier owns the new interpolator; the old one is not deleted.
    void setInterpolator(XInterpolator* interpolator) { interpolator_ = interpolator; }

protected:
    BaseModifier(ModifType type, ApplyModeType applyMode) : type_(type), applyMode_(applyMode) {}

    // Replaces the interpolator with a new one from start to end through
    // the curve (null: the value blends linearly).
    void rebuildInterpolator(XInterpType type, float start, float end, XCurve* curve);
    void rebuildInterpolator(XInterpType type, int start, int end, XCurve* curve);
    void rebuildInterpolator(XInterpType type, const ixVector2& start, const ixVector2& end, XCurve* curve);
    void rebuildInterpolator(XInterpType type, const ixVector3& start, const ixVector3& end, XCurve* curve);

private:
    XInterpolator* freshInterpolator();

    ModifType type_;
    ApplyModeType applyMode_;
    XInterpolator* interpolator_ = nullptr;
};
