#pragma once

#include "quenda/Types.h"
#include "resources/XResource.h"
#include "values/ixVector.h"

// A dynamic light: a sphere with a projected 2D texture and a 1D falloff
// texture, cast by the light modifier on an object or an octree.
class XLightResource : public XResource {
public:
    XLightResource() : XResource(XRES_LIGHT) {}

    std::string getTypeString() override { return "LIGHT"; }
    void draw() override {}
    void unLoadResource() override {}
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    void setLightPos(const ixVector3* position);
    void setLightRadius(float radius) { sphere_.radius = radius; }
    // Looks both names up: the first is the 1D texture, the second the 2D.
    void setTextureLights(const std::string& first, const std::string& second);
    // Lights an object or an octree; any other resource is not lit.
    void drawLight(XResource* target);

    const Sphere3& getSphere() const { return sphere_; }
    uint32_t getTexture1D() const { return texture1D_; }
    uint32_t getTexture2D() const { return texture2D_; }

private:
    uint32_t texture1D_ = 0;
    uint32_t texture2D_ = 0;
    std::string texture2DName_;
    std::string texture1DName_;
    Sphere3 sphere_{{0, 0, 0}, 0};
};
