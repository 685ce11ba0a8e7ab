/*
 * Keeps a screen rectangle as an engine plane together with the numbers it was made from.
 * loadXMLNode resolves the script values and hands them to createPlane2D, which replaces any
 * earlier plane; saveXML writes from the stored numbers, not from the engine. The three flags are
 * raised by modifiers between draws and used up by the next draw.
 */
#include "resources/XPlane2DResource.h"

#include <sstream>

#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"
#include "values/XConstantsManagerClass.h"

namespace {
const bool registered = ResourceFactory::Instance().Register("Plane2D", createProduct<XResource, XPlane2DResource>);

// A size that named a float constant is written back as that name.
std::string sizeText(const XFloatConstant* constant, float value) {
    if (constant) return constant->getName();
    std::ostringstream os;
    os << value;
    return os.str();
}
}  // namespace

void XPlane2DResource::createPlane2D(float width, float height, float x, float y, float depth) {
    width_ = width;
    height_ = height;
    x_ = x;
    y_ = y;
    depth_ = depth;
    // Loading an element again also ends up here, so the old plane is destroyed before its handle
    // is overwritten and lost.
    if (plane_) unLoadResource();
    plane_ = getQuenda()->Gfx()->CreatePlane2d(width, height, x, y, depth);
}

void XPlane2DResource::draw() {
    getQuenda()->Gfx()->DrawPlane2d(plane_, translated_, rotated_, scaled_);
    // Cleared after the engine call has received them; a modifier that wants its effect to go on
    // must raise its flag again for each frame.
    translated_ = rotated_ = scaled_ = false;
}

void XPlane2DResource::unLoadResource() {
    getQuenda()->Gfx()->DestroyPlane2d(plane_);
    plane_ = 0;
}

void XPlane2DResource::saveXML(std::ostream& os) {
    writeOpen(os, "Plane2D");
    writeText(os, "Name", getName());
    writeText(os, "Width", sizeText(widthConstant_, width_));
    writeText(os, "Height", sizeText(heightConstant_, height_));
    std::ostringstream corner;
    corner << x_ << ',' << y_;
    writeField(os, "UpLeftCorner", corner.str());
    writeField(os, "Depth", depth_);
    writeClose(os, "Plane2D");
}

void XPlane2DResource::loadXMLNode(XmlNode* node, const std::string&) {
    setName(node->findElement("Name"));
    const XConstantsManagerClass& constants = XConstantsManager::Instance();
    const std::string width = node->findElement("Width");
    const std::string height = node->findElement("Height");
    // The constant is kept beside its value so that saveXML can write its name. When the cast
    // gives null the number is written instead. The pointers are not owned, so the constants must
    // still exist when the resource is saved.
    widthConstant_ = dynamic_cast<const XFloatConstant*>(constants.getXConstant(width));
    heightConstant_ = dynamic_cast<const XFloatConstant*>(constants.getXConstant(height));
    const ixVector2 corner = constants.getFloat2(node->findElement("UpLeftCorner"));
    createPlane2D(constants.getFloat(width), constants.getFloat(height), corner.x, corner.y,
                  constants.getFloat(node->findElement("Depth")));
}
