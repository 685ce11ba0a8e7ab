#pragma once

#include "resources/XResource.h"

// A texture that drawing can be directed into. Its draw is a switch shared
// by every render texture: the first call begins drawing into the texture it
// is made on, the next ends it, whichever texture that one is made on.
class XRenderTextureResource : public XResource {
public:
    XRenderTextureResource() : XResource(XRES_RENDERTEXTURE) {}

    std::string getTypeString() override { return "RENDERTEXTURE"; }
    void draw() override;
    void unLoadResource() override;
    uint32_t getQuendaHandle() override { return renderTexture_; }
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    void createRenderTexture(int width, int height);
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

    // True while the shared switch waits for the call that begins.
    static bool switchBegins() { return begins_; }

private:
    int width_ = 0;
    int height_ = 0;
    uint32_t renderTexture_ = 0;
    static bool begins_;
};
