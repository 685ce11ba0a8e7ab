/*
 * Stores an attractor's position and three factors and moves them between the script's XML and the
 * fields. It makes no engine call; other code reads the values through the getters.
 */
#include "resources/XAtractorResource.h"

#include <sstream>

#include "resources/ResourceFactory.h"
#include "script/XUtil.h"
#include "script/XmlNode.h"

namespace {
const bool registered = ResourceFactory::Instance().Register("Atractor", createProduct<XResource, XAtractorResource>);

float number(const XmlNode* node, const char* element) {
    return static_cast<float>(XUtil::readNumber(node->findElement(element)));
}
}  // namespace

// The three factors are plain floats in the order distance, normal, rotation, so swapped arguments
// compile without complaint.
void XAtractorResource::LoadAtractor(const ixVector3& position, float distanceFactor, float normalFactor,
                                     float rotationFactor) {
    position_ = position;
    distanceFactor_ = distanceFactor;
    normalFactor_ = normalFactor;
    rotationFactor_ = rotationFactor;
}

void XAtractorResource::saveXML(std::ostream& os) {
    writeOpen(os, "Atractor");
    writeText(os, "Name", getName());
    std::ostringstream position;
    // The coordinates go out as one text, such as "1, 2, 3", because loadXMLNode hands the whole
    // Position element to parseVector3.
    position << position_.x << ", " << position_.y << ", " << position_.z;
    writeField(os, "Position", position.str());
    writeField(os, "DistanceFactor", distanceFactor_);
    writeField(os, "NormalFactor", normalFactor_);
    writeField(os, "RotationFactor", rotationFactor_);
    writeClose(os, "Atractor");
}

void XAtractorResource::loadXMLNode(XmlNode* node, const std::string&) {
    setName(node->findElement("Name"));
    XUtil::parseVector3(node->findElement("Position"), &position_);
    rotationFactor_ = number(node, "RotationFactor");
    normalFactor_ = number(node, "NormalFactor");
    distanceFactor_ = number(node, "DistanceFactor");
}
