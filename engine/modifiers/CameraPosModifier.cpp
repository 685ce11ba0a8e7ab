/*
 * Moves the camera between two points from the script. Blending reads the interpolator while
 * saving reads the ends kept as members, so code that changes the ends has to update both, as
 * loadXMLNode() does.
 */
#include "modifiers/CameraPosModifier.h"

#include "modifiers/ModifierFactory.h"
#include "modifiers/ModifierXml.h"
#include "resources/XCameraResource.h"

namespace {
const bool registered =
    ModifierFactory::Instance().Register("LinkToCameraPosition", createProduct<BaseModifier, CameraPosModifier>);
}

void CameraPosModifier::ModifyResource(XResource* resource, float t) {
    auto* camera = dynamic_cast<XCameraResource*>(resource);
    if (!camera) return;
    ixVector3 v{};
    // Needs an interpolator, so loading or setInterpolator() comes before the first frame.
    getInterpolator()->getValue(t, &v);
    camera->position = Vector3{v.x, v.y, v.z};
}

void CameraPosModifier::loadXMLNode(XmlNode* node) {
    posStart_ = ModifierXml::readTriple(node, "PosStart");
    posEnd_ = ModifierXml::readTriple(node, "PosEnd");
    rebuildInterpolator(XINTERP_FLOAT3, posStart_, posEnd_, ModifierXml::readCurve(node));
}

void CameraPosModifier::saveXML(std::ostream& os) {
    ModifierXml::Writer w(os, "LinkToCameraPosition");
    w.triple("PosStart", posStart_);
    w.triple("PosEnd", posEnd_);
    w.curve(getInterpolator());
}
