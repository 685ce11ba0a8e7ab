// The modifiers that move a 3D object over the course of an effect.
#pragma once

#include <cstdint>

#include "modifiers/BaseModifier.h"
#include "quenda/Types.h"

// A modifier whose setting is a triple from PosStart to PosEnd.
class TripleModifier : public BaseModifier {
public:
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;

protected:
    TripleModifier(ModifType type, const char* key) : BaseModifier(type, PRE_MODIFIER), key_(key) {}
    ixVector3 valueAt(float t) const;

private:
    const char* key_;
    ixVector3 posStart_{0, 0, 0};
    ixVector3 posEnd_{0, 0, 0};
};

// Slides an object resource between two positions.
class ObjectPosModifier : public TripleModifier {
public:
    ObjectPosModifier() : TripleModifier(MODIF_POSITION, "LinkToObjPosition") {}
    void ModifyResource(XResource* resource, float t) override;
};

// Turns the engine object between two sets of angles (512 to a turn); the
// resource's stored rotation is left as it was.
class ObjectRotModifier : public TripleModifier {
public:
    ObjectRotModifier() : TripleModifier(MODIF_ROTATION, "LinkToRotation") {}
    void ModifyResource(XResource* resource, float t) override;
};

// Carries an object along a path resource and turns it toward where it goes.
class ObjPathPosModifier : public BaseModifier {
public:
    ObjPathPosModifier() : BaseModifier(MODIF_POSITION, PRE_MODIFIER) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;

    // The two angles that face an object's +x toward the direction d: the
    // first from (d.x, 0, d.z), the second from (d.x, d.y, 0). Exact for
    // travel along +x, +z and up.
    static void travelAngles(const Vector3& d, float* first, float* second);

private:
    XResource* pathResource_ = nullptr;  // written back by name
    uint32_t path_ = 0;
    float valueStart_ = 0.0f;
    float valueEnd_ = 0.0f;
};

// Plays the object's keyframe animation between two frames.
class ObjectAnimModifier : public BaseModifier {
public:
    ObjectAnimModifier() : BaseModifier(MODIF_ANIMATION, PRE_MODIFIER) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;
};
