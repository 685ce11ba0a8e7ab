#pragma once

#include "resources/XResource.h"

// The loading screen: an image on a screen-space plane, drawn while the
// other resources load.
class XLoadingTextureResource : public XResource {
public:
    XLoadingTextureResource() : XResource(XRES_LOADINGTEXTURE) {}

    std::string getTypeString() override { return "LOADINGTEXTURE"; }
    void draw() override;
    void unLoadResource() override;
    uint32_t getQuendaHandle() override { return texture_; }
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    void LoadTexture(const std::string& fileName);
    // Makes the plane, without putting the texture on it.
    void createPlane2D(float width, float height, float x, float y, float depth);
    // Recorded only; the screen does not show it.
    void setPercent(float percent) { percent_ = percent; }
    float getPercent() const { return percent_; }
    uint32_t getPlane() const { return plane_; }

private:
    uint32_t texture_ = 0;
    std::string fileName_;
    uint32_t plane_ = 0;
    float x_ = 100.0f;
    float y_ = 100.0f;
    float height_ = 20.0f;
    float width_ = 200.0f;
    float percent_ = 0.0f;
};
