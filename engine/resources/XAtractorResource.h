/*
 * Declares a resource that is pure data: it is named, loaded and saved like the others but owns
 * nothing in the engine.
 */
#pragma once

#include "resources/XResource.h"
#include "values/ixVector.h"

// A point that pulls the vertices of objects, with three factors that the
// vertex-attractor modifier reads.
class XAtractorResource : public XResource {
public:
    XAtractorResource() : XResource(XRES_ATRACTOR) {}

    std::string getTypeString() override { return "ATRACTOR"; }
    // An attractor has no picture of its own; its effect comes from whoever reads the factors.
    void draw() override {}
    // No engine handle is held, so there is nothing to free.
    void unLoadResource() override {}
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    void LoadAtractor(const ixVector3& position, float distanceFactor, float normalFactor, float rotationFactor);
    const ixVector3& getPosition() const { return position_; }
    float getDistanceFactor() const { return distanceFactor_; }
    float getNormalFactor() const { return normalFactor_; }
    float getRotationFactor() const { return rotationFactor_; }

private:
    ixVector3 position_{0, 0, 0};
    float distanceFactor_ = 0;
    float normalFactor_ = 0;
    float rotationFactor_ = 0;
};
