#pragma once

#include "quenda/Types.h"
#include "resources/XResource.h"
#include "values/ixVector.h"

// The viewpoint. Its draw hands the fields to the engine; the camera
// modifiers animate them. The fields keep their last values between effects.
class XCameraResource : public XResource {
public:
    XCameraResource() : XResource(XRES_CAMERA) {}

    std::string getTypeString() override { return "CAMERA"; }
    void draw() override;
    void unLoadResource() override {}
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    void setCameraParameters(const ixVector3& position, const ixVector3& lookAt, const ixVector3& up,
                             float nearPlane, float farPlane, float hFov, float vFov);

    Vector3 position{0, 0, 0};
    Vector3 lookAt{0, 0, 0};
    Vector3 up{0, 0, 0};  // kept and written; the engine takes (0, 1, 0)
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    float hFov = 60.0f;
    float vFov = 60.0f;
};
