/*
 * Blends the point the camera looks at between two ends from the script. The ends live in the
 * interpolator alone, so loadXMLNode() or setInterpolator() has to supply one before
 * ModifyResource() or saveXML() runs.
 */
#include "modifiers/CameraLookatModifer.h"

#include "modifiers/ModifierFactory.h"
#include "modifiers/ModifierXml.h"
#include "resources/XCameraResource.h"

namespace {
const bool registered =
    ModifierFactory::Instance().Register("LinkToLookAt", createProduct<BaseModifier, CameraLookatModifer>);
}

void CameraLookatModifer::ModifyResource(XResource* resource, float t) {
    auto* camera = dynamic_cast<XCameraResource*>(resource);
    // Other kinds of resource are left untouched.
    if (!camera) return;
    ixVector3 v{};
    getInterpolator()->getValue(t, &v);
    camera->lookAt = Vector3{v.x, v.y, v.z};
}

void CameraLookatModifer::loadXMLNode(XmlNode* node) {
    rebuildInterpolator(XINTERP_FLOAT3, ModifierXml::readTriple(node, "PosStart"),
                        ModifierXml::readTriple(node, "PosEnd"), ModifierXml::readCurve(node));
}

void CameraLookatModifer::saveXML(std::ostream& os) {
    ModifierXml::Writer w(os, "LinkToLookAt");
    ixVector3 start{}, end{};
    // The ends are asked back from the interpolator, as no member holds them.
    getInterpolator()->getInitValue(&start);
    getInterpolator()->getEndValue(&end);
    w.tripleCompact("PosStart", start);
    w.tripleCompact("PosEnd", end);
    w.curve(getInterpolator());
}
