/*
 * Loads a 3D object and passes its placement and drawing on to the engine. The handle in use is
 * the loaded object's or, after setIsClone(true), its duplicate's, and setPosition and setRotation
 * act on whichever is chosen at that moment. A modifier therefore has to select the clone before
 * it asks for the handle, and again for the next frame, since a completed draw clears the choice.
 */
#include "resources/XObjectResource.h"

#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"

namespace {
const bool registered = ResourceFactory::Instance().Register("Object", createProduct<XResource, XObjectResource>);
}

void XObjectResource::LoadObject(const std::string& fileName) { object_ = getQuenda()->O3d()->LoadObject(fileName.c_str()); }

void XObjectResource::setPosition(const Vector3& position) { setPosition(position.x, position.y, position.z); }

void XObjectResource::setPosition(float x, float y, float z) {
    position_ = Vector3{x, y, z};
    getQuenda()->O3d()->SetObjectPosition(getQuendaHandle(), x, y, z);
}

void XObjectResource::setRotation(const Vector3& angles) { setRotation(angles.x, angles.y, angles.z); }

void XObjectResource::setRotation(float x, float y, float z) {
    rotation_ = Vector3{x, y, z};
    getQuenda()->O3d()->SetObjectAngles(getQuendaHandle(), x, y, z);
}

void XObjectResource::setIsClone(bool on) {
    isClone_ = on;
    // The duplicate is made on the first request and then kept, so changes made to it last over
    // later frames until resetResource destroys it.
    if (on && clone_ == 0) clone_ = getQuenda()->O3d()->DuplicateObject(object_);
}

void XObjectResource::draw() {
    CXO3d* o3d = getQuenda()->O3d();
    // The call names no object, so 0 is sent as well as 1; otherwise one flat object would leave
    // the setting on for the next.
    o3d->SetFlatEnvironmentShading(flat_ ? 1 : 0);
    if (noDraw_) {
        noDraw_ = false;
        return;
    }
    const uint32_t handle = isClone_ ? clone_ : object_;
    if (wire_) {
        o3d->DrawAllObjectWireFrame(handle, 3);
    } else {
        o3d->DrawAllObject(handle, 3);
    }
    wire_ = false;
    isClone_ = false;
}

void XObjectResource::unLoadResource() {
    CXO3d* o3d = getQuenda()->O3d();
    o3d->DestroyObject(object_);
    if (clone_) o3d->DestroyObject(clone_);
    object_ = clone_ = 0;
}

void XObjectResource::resetResource() {
    if (!clone_) return;
    getQuenda()->O3d()->DestroyObject(clone_);
    clone_ = 0;
}

void XObjectResource::saveXML(std::ostream& os) {
    writeOpen(os, "Object");
    writeText(os, "Name", getName());
    writeText(os, "FileName", fileName_);
    writeClose(os, "Object");
}

void XObjectResource::loadXMLNode(XmlNode* node, const std::string& basePath) {
    setName(node->findElement("Name"));
    fileName_ = node->findElement("FileName");
    if (insideShow(basePath + fileName_, fileName_)) LoadObject(basePath + fileName_);
}
