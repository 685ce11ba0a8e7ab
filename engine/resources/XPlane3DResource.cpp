/*
 * Makes a box in the engine from a script's width and height and draws it as an ordinary object.
 * createPlane3D stores both sizes for saveXML and destroys an earlier box before it makes the new
 * one, so loading again does not leave the old one behind.
 */
#include "resources/XPlane3DResource.h"

#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"
#include "values/XConstantsManagerClass.h"

namespace {
const bool registered = ResourceFactory::Instance().Register("Plane3D", createProduct<XResource, XPlane3DResource>);
}

void XPlane3DResource::createPlane3D(float width, float height) {
    width_ = width;
    height_ = height;
    if (object_) unLoadResource();
    // Width serves for two sides: width 2 and height 5 give CreateCube(5, 2, 2).
    object_ = getQuenda()->O3d()->CreateCube(height, width, width);
}

void XPlane3DResource::draw() { getQuenda()->O3d()->DrawAllObject(object_, 3); }

void XPlane3DResource::unLoadResource() {
    getQuenda()->O3d()->DestroyObject(object_);
    object_ = 0;
}

void XPlane3DResource::saveXML(std::ostream& os) {
    writeOpen(os, "Plane3D");
    writeText(os, "Name", getName());
    writeField(os, "Width", width_);
    writeField(os, "Height", height_);
    writeClose(os, "Plane3D");
}

void XPlane3DResource::loadXMLNode(XmlNode* node, const std::string&) {
    setName(node->findElement("Name"));
    const XConstantsManagerClass& constants = XConstantsManager::Instance();
    createPlane3D(constants.getFloat(node->findElement("Width")), constants.getFloat(node->findElement("Height")));
}
