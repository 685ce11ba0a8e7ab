/*
 * Moves, turns or animates a 3D object from values interpolated at time t. Position and path
 * travel go through the object resource, while plain rotation and keyframes go to the object
 * module by handle. Path travel samples the path twice, at t and slightly later, and derives the
 * heading from the difference.
 */
#include "modifiers/ObjectTransformModifiers.h"

#include <cmath>

#include "modifiers/ModifierFactory.h"
#include "modifiers/ModifierXml.h"
#include "quenda/Quenda.h"
#include "resources/XObjectResource.h"

namespace {
ModifierFactory::ObjectType& factory = ModifierFactory::Instance();
const bool registered = factory.Register("LinkToObjPosition", createProduct<BaseModifier, ObjectPosModifier>) &&
                        factory.Register("LinkToRotation", createProduct<BaseModifier, ObjectRotModifier>) &&
                        factory.Register("LinkObjToPathPos", createProduct<BaseModifier, ObjPathPosModifier>) &&
                        factory.Register("LinkToObjAnimation", createProduct<BaseModifier, ObjectAnimModifier>);
}  // namespace

void ObjectPosModifier::ModifyResource(XResource* resource, float t) {
    const ixVector3 v = valueAt(t);
    if (auto* object = dynamic_cast<XObjectResource*>(resource)) object->setPosition(v.x, v.y, v.z);
}

void ObjectRotModifier::ModifyResource(XResource* resource, float t) {
    // Any resource's handle goes to the object module: boxes are objects too.
    const ixVector3 v = valueAt(t);
    resource->getQuenda()->O3d()->SetObjectAngles(resource->getQuendaHandle(), v.x, v.y, v.z);
}

// Expects d of length 1. Against these unit references the dot products are just -d.z and d.x:
// travel along +x gives 128 and 0, along +z 256 and 128.
void ObjPathPosModifier::travelAngles(const Vector3& d, float* first, float* second) {
    // acos only sees how far a direction is from the reference, not to which
    // side; these references make the three main directions exact.
    const Vector3 horizontalReference{0.0f, 0.0f, -1.0f};
    const Vector3 verticalReference{1.0f, 0.0f, 0.0f};
    const Vector3 horizontal{d.x, 0.0f, d.z};
    const Vector3 vertical{d.x, d.y, 0.0f};
    CXMth m;
    auto angle = [&m](const Vector3& v, const Vector3& reference) {
        float c = m.Vector3DotProduct(&v, &reference);
        // Rounding can push the product slightly past 1, where acos would return no number.
        c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
        // Scales radians so that half a turn is 256.
        return static_cast<float>(std::acos(c) * (256.0 / M_PI));
    };
    *first = angle(horizontal, horizontalReference);
    *second = angle(vertical, verticalReference);
}

// The position is set before the heading is worked out, so an object that stands still is still
// placed.
void ObjPathPosModifier::ModifyResource(XResource* resource, float t) {
    const float p = valueAt(t);
    auto* object = dynamic_cast<XObjectResource*>(resource);
    if (!object || !path_.handle) return;
    const CQuenda* q = object->getQuenda();
    Vector3 a{0, 0, 0};
    q->P3D()->Interpolate(path_.handle, p, &a);
    object->setPosition(a.x, a.y, a.z);
    // Starting b at a makes the difference zero should the second lookup write nothing.
    Vector3 b = a;
    q->P3D()->Interpolate(path_.handle, valueAt(t + 0.1f), &b);
    q->Mth()->Vector3Sub(&b, &a);
    // Standing still gives no direction: the object keeps its heading.
    if (q->Mth()->Vector3Module(&b) <= 0.0f) return;
    // Comes after the length test, since a zero vector has no direction to normalise.
    q->Mth()->Vector3Normalize(&b, 0.0f);
    float first = 0.0f, second = 0.0f;
    travelAngles(b, &first, &second);
    object->setRotation(first, second, 0.0f);
}

void ObjectAnimModifier::ModifyResource(XResource* resource, float t) {
    float f = 0.0f;
    getInterpolator()->getValue(t, &f);
    // A value of 12.75 becomes frame 12 with fraction 0.75 toward the next.
    const int frame = truncateToInt(f);
    const float fraction = f - static_cast<float>(frame);
    resource->getQuenda()->O3d()->SetActualFrame(resource->getQuendaHandle(), static_cast<uint32_t>(frame), fraction);
}

void ObjectAnimModifier::loadXMLNode(XmlNode* node) {
    rebuildInterpolator(XINTERP_FLOAT, ModifierXml::readFloat(node, "KeyStart"), ModifierXml::readFloat(node, "KeyEnd"),
                        ModifierXml::readCurve(node));
}

void ObjectAnimModifier::saveXML(std::ostream& os) {
    ModifierXml::Writer w(os, "LinkToObjAnimation");
    int start = 0, end = 0;
    // The two frames are not stored as members, so they are read back from the interpolator's
    // ends, as whole numbers.
    getInterpolator()->getValue(0.0f, &start);
    getInterpolator()->getValue(1.0f, &end);
    w.integer("KeyStart", start);
    w.integer("KeyEnd", end);
    w.curve(getInterpolator());
}
