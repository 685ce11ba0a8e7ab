/*
 * Holds a viewpoint and its projection, reads and writes them as XML, and passes them to the
 * engine on draw. The fields are sent again at each draw, so a change made to them shows at the
 * next one without any further call.
 */
#include "resources/XCameraResource.h"

#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"
#include "script/XUtil.h"
#include "script/XmlNode.h"

namespace {
const bool registered = ResourceFactory::Instance().Register("Camera", createProduct<XResource, XCameraResource>);

// Lets writeField print a vector as "x, y, z" through the operator below. It holds a reference, so
// use it only as a temporary within the call.
struct Spaced {
    const Vector3& v;
};
std::ostream& operator<<(std::ostream& os, const Spaced& s) { return os << s.v.x << ", " << s.v.y << ", " << s.v.z; }
}  // namespace

// The planes come before the angles, near then far and horizontal then vertical. All four are
// floats, so the compiler will not notice a mix-up.
void XCameraResource::setCameraParameters(const ixVector3& p, const ixVector3& l, const ixVector3& u, float n,
                                          float f, float h, float v) {
    position = Vector3{p.x, p.y, p.z};
    lookAt = Vector3{l.x, l.y, l.z};
    up = Vector3{u.x, u.y, u.z};
    nearPlane = n;
    farPlane = f;
    hFov = h;
    vFov = v;
}

void XCameraResource::draw() {
    CXH3d* h3d = getQuenda()->H3d();
    // The null stands in the place of an up vector, so changing `up` alters the saved script but
    // not the view.
    h3d->SetCameraPosition(&position, &lookAt, nullptr);
    h3d->SetProyectionParams(nearPlane, farPlane, hFov, vFov);
}

void XCameraResource::saveXML(std::ostream& os) {
    writeOpen(os, "Camera");
    writeText(os, "Name", getName());
    writeField(os, "Position", Spaced{position});
    writeField(os, "LookAt", Spaced{lookAt});
    writeField(os, "Up", Spaced{up});
    writeField(os, "hFov", hFov);
    writeField(os, "vFov", vFov);
    writeField(os, "NearPlane", nearPlane);
    writeField(os, "FarPlane", farPlane);
    writeClose(os, "Camera");
}

void XCameraResource::loadXMLNode(XmlNode* node, const std::string&) {
    setName(node->findElement("Name"));
    XUtil::parseVector3(node->findElement("Position"), &position);
    XUtil::parseVector3(node->findElement("LookAt"), &lookAt);
    XUtil::parseVector3(node->findElement("Up"), &up);
    hFov = static_cast<float>(XUtil::readNumber(node->findElement("hFov")));
    vFov = static_cast<float>(XUtil::readNumber(node->findElement("vFov")));
    nearPlane = static_cast<float>(XUtil::readNumber(node->findElement("NearPlane")));
    farPlane = static_cast<float>(XUtil::readNumber(node->findElement("FarPlane")));
}
