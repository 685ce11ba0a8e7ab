/*
 * Feeds interpolated values to a screen plane through the engine's graphics module. The modifiers
 * are registered by element name during static initialisation, so the factory can create them when
 * a script names them. Each ModifyResource casts the resource, samples its curve with valueAt,
 * sets the matching flag on the plane and passes the value to Gfx with the plane's handle.
 * Position, rotation and scale leave the drawing to a later draw, while glow and radial blur call
 * draw themselves for their copies.
 */
#include "modifiers/Plane2dModifiers.h"

#include "modifiers/ModifierFactory.h"
#include "quenda/Quenda.h"
#include "resources/XPlane2DResource.h"

namespace {
ModifierFactory::ObjectType& factory = ModifierFactory::Instance();
const bool registered =
    factory.Register("LinkToPlane2dPosition", createProduct<BaseModifier, Plane2dPosModifier>) &&
    factory.Register("LinkToPlane2dRotation", createProduct<BaseModifier, Plane2dRotModifier>) &&
    factory.Register("LinkToPlane2dScale", createProduct<BaseModifier, Plane2dScaleModifier>) &&
    factory.Register("LinkToPlane2dGlow", createProduct<BaseModifier, Plane2dGlowModifier>) &&
    factory.Register("LinkToPlane2dRadialBlur", createProduct<BaseModifier, Plane2dRadialBlurModifier>);

XPlane2DResource* planeOf(XResource* resource) { return dynamic_cast<XPlane2DResource*>(resource); }
}  // namespace

void Plane2dPosModifier::ModifyResource(XResource* resource, float t) {
    XPlane2DResource* plane = planeOf(resource);
    if (!plane) return;
    const ixVector2 v = valueAt(t);
    plane->isTranslated(true);
    plane->getQuenda()->Gfx()->MovePlane2d(plane->getQuendaHandle(), v.x, v.y);
}

void Plane2dRotModifier::ModifyResource(XResource* resource, float t) {
    XPlane2DResource* plane = planeOf(resource);
    if (!plane) return;
    // The cut to int comes before the unsigned cast so that negative angles wrap: -1 becomes
    // 4294967295, which is still 511 modulo the 512 units of a turn.
    const int angle = truncateToInt(valueAt(t));
    plane->isRotated(true);
    plane->getQuenda()->Gfx()->RotatePlane2d(plane->getQuendaHandle(), static_cast<uint32_t>(angle));
}

void Plane2dScaleModifier::ModifyResource(XResource* resource, float t) {
    XPlane2DResource* plane = planeOf(resource);
    if (!plane) return;
    const ixVector2 v = valueAt(t);
    plane->isScaled(true);
    plane->getQuenda()->Gfx()->ScalePlane2d(plane->getQuendaHandle(), v.x, v.y);
}

void Plane2dGlowModifier::ModifyResource(XResource* resource, float t) {
    XPlane2DResource* plane = planeOf(resource);
    if (!plane) return;
    const float d = valueAt(t).x;
    const CQuenda* q = plane->getQuenda();
    q->H3d()->SetAlphaType(2);
    const float offsets[4][2] = {{-d, -d}, {-d, d}, {d, -d}, {d, d}};
    for (const auto& o : offsets) {
        // A move holds for one draw, so the flag and the offset are set again before each copy.
        plane->isTranslated(true);
        q->Gfx()->MovePlane2d(plane->getQuendaHandle(), o[0], o[1]);
        plane->draw();
    }
    q->H3d()->SetAlphaType(1);
}

void Plane2dRadialBlurModifier::ModifyResource(XResource* resource, float t) {
    XPlane2DResource* plane = planeOf(resource);
    if (!plane) return;
    const float v = valueAt(t);
    // With V = 3 and Planes = 6 the step is 0.5, and copies are drawn at 1.5, 2.0 and 2.5; 3.0
    // fails the test s < v. With Planes above 0, a V of 1 or less draws nothing, because the first
    // scale is already past it.
    const float step = v / planes_;
    CXGfx* gfx = plane->getQuenda()->Gfx();
    float s = step + 1.0f;
    for (int copies = 0; s < v && copies < kMaxCopies; ++copies) {
        plane->isScaled(true);
        gfx->ScalePlane2d(plane->getQuendaHandle(), s, s);
        plane->draw();
        // A step too small to move the sum (or not a number) would never end.
        const float next = s + v / planes_;
        if (!(next > s)) break;
        s = next;
    }
}
