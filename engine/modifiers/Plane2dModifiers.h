// The modifiers of a screen plane: move, turn and scale it for one draw,
// and draw it again on top as a glow or a radial blur. On a resource that
// is not a screen plane they do nothing.
#pragma once

#include "modifiers/RangeModifier.h"

class XPlane2DResource;

// Moves the plane by an offset from its corner.
class Plane2dPosModifier : public RangeModifier<ixVector2> {
public:
    Plane2dPosModifier() : RangeModifier(MODIF_PLANE2D_POSITION, PRE_MODIFIER, "LinkToPlane2dPosition") {}
    void ModifyResource(XResource* resource, float t) override;
};

// Turns the plane about its centre, 512 units to a turn.
class Plane2dRotModifier : public RangeModifier<float> {
public:
    Plane2dRotModifier() : RangeModifier(MODIF_PLANE2D_ROTATION, PRE_MODIFIER, "LinkToPlane2dRotation") {}
    void ModifyResource(XResource* resource, float t) override;
};

// Scales the plane about its centre.
class Plane2dScaleModifier : public RangeModifier<ixVector2> {
public:
    Plane2dScaleModifier() : RangeModifier(MODIF_PLANE2D_SCALE, PRE_MODIFIER, "LinkToPlane2dScale") {}
    void ModifyResource(XResource* resource, float t) override;
};

// Four additive copies of the plane, moved diagonally by the first number
// of the interpolated pair.
class Plane2dGlowModifier : public RangeModifier<ixVector2> {
public:
    Plane2dGlowModifier() : RangeModifier(MODIF_PLANE2D_GLOW, POST_MODIFIER, "LinkToPlane2dGlow") {}
    void ModifyResource(XResource* resource, float t) override;
};

// Copies of the plane at growing uniform scales, from 1 + V / Planes up to
// (not including) the interpolated largest scale V.
class Plane2dRadialBlurModifier : public RangeModifier<float> {
public:
    // A blur that does not end by itself stops after this many copies.
    static constexpr int kMaxCopies = 256;

    Plane2dRadialBlurModifier() : RangeModifier(MODIF_PLANE2D_RADIALBLUR, POST_MODIFIER, "LinkToPlane2dRadialBlur") {}
    void ModifyResource(XResource* resource, float t) override;

protected:
    void readSettings(XmlNode* node) override { planes_ = ModifierXml::readFloat(node, "Planes"); }
    void writeTrailing(ModifierXml::Writer& w) override { w.value("Planes", planes_); }

private:
    float planes_ = 0.0f;
};
