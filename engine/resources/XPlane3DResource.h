#pragma once

#include "resources/XResource.h"

// A box drawn like a 3D object, made from a width and a height.
class XPlane3DResource : public XResource {
public:
    XPlane3DResource() : XResource(XRES_PLANE3D) {}

    std::string getTypeString() override { return "PLANE3D"; }
    void draw() override;
    void unLoadResource() override;
    uint32_t getQuendaHandle() override { return object_; }
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    // The box is height by width by width.
    void createPlane3D(float width, float height);

private:
    uint32_t object_ = 0;
    float width_ = 0;
    float height_ = 0;
};
