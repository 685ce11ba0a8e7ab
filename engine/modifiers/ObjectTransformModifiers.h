// The modifiers that move a 3D object over the course of an effect.
#pragma once

#include <cstdint>

#include "modifiers/RangeModifier.h"
#include "quenda/Types.h"

// Slides an object resource between two positions.
class ObjectPosModifier : public RangeModifier<ixVector3> {
public:
    ObjectPosModifier() : RangeModifier(MODIF_POSITION, PRE_MODIFIER, "LinkToObjPosition") {}
    void ModifyResource(XResource* resource, float t) override;
};

// Turns the engine object between two sets of angles (512 to a turn); the
// resource's stored rotation is left as it was.
class ObjectRotModifier : public RangeModifier<ixVector3> {
public:
    ObjectRotModifier() : RangeModifier(MODIF_ROTATION, PRE_MODIFIER, "LinkToRotation") {}
    void ModifyResource(XResource* resource, float t) override;
};

// Carries an object along a path resource and turns it toward where it goes.
class ObjPathPosModifier : public RangeModifier<float> {
public:
    ObjPathPosModifier() : RangeModifier(MODIF_POSITION, PRE_MODIFIER, "LinkObjToPathPos") {}
    void ModifyResource(XResource* resource, float t) override;

    // The two angles that face an object's +x toward the direction d: the
    // first from (d.x, 0, d.z), the second from (d.x, d.y, 0). Exact for
    // travel along +x, +z and up.
    static void travelAngles(const Vector3& d, float* first, float* second);

protected:
    void readSettings(XmlNode* node) override { path_.read(node); }
    void writeLeading(ModifierXml::Writer& w) override { path_.write(w); }

private:
    PathSetting path_;
};

// Plays the object's keyframe animation between two frames.
class ObjectAnimModifier : public BaseModifier {
public:
    ObjectAnimModifier() : BaseModifier(MODIF_ANIMATION, PRE_MODIFIER) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;
};
