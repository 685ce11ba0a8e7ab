#pragma once

#include "resources/XResource.h"

// Scene-wide engine state: while an effect holds it, its draw sets the
// global alpha (the fade of the whole frame) that the modifier animates.
class XGetSystemResource : public XResource {
public:
    XGetSystemResource() : XResource(XRES_SYSTEM) {}

    std::string getTypeString() override { return "SYSTEM"; }
    void draw() override;
    void unLoadResource() override {}
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    void setGlobalAlpha(uint8_t alpha) { globalAlpha_ = alpha; }
    uint8_t getGlobalAlpha() const { return globalAlpha_; }

private:
    uint8_t globalAlpha_ = 0;
};
