#pragma once

#include "resources/XResource.h"

// An image file as an engine texture, used through its handle by lights,
// particle systems and the texture modifiers.
class XTextureResource : public XResource {
public:
    XTextureResource() : XResource(XRES_TEXTURE) {}

    std::string getTypeString() override { return "TEXTURE"; }
    void draw() override {}
    void unLoadResource() override;
    uint32_t getQuendaHandle() override { return texture_; }
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    void LoadTexture(const std::string& fileName);

private:
    uint32_t texture_ = 0;
    std::string fileName_;
};
