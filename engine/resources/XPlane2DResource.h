#pragma once

#include "resources/XResource.h"
#include "values/TemplateXConstant.h"

// A rectangle in screen space. The Plane2D modifiers move, turn and scale it
// for one draw each, by setting the matching flag.
class XPlane2DResource : public XResource {
public:
    XPlane2DResource() : XResource(XRES_PLANE2D) {}

    std::string getTypeString() override { return "PLANE2D"; }
    // Draws with the move, rotation and scale flagged for this frame, then
    // clears the flags.
    void draw() override;
    void unLoadResource() override;
    uint32_t getQuendaHandle() override { return plane_; }
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    void createPlane2D(float width, float height, float x, float y, float depth);
    void isTranslated(bool on) { translated_ = on; }
    void isRotated(bool on) { rotated_ = on; }
    void isScaled(bool on) { scaled_ = on; }

    float getWidth() const { return width_; }
    float getHeight() const { return height_; }

protected:
    explicit XPlane2DResource(ResourceType type) : XResource(type) {}
    bool translated() const { return translated_; }
    bool rotated() const { return rotated_; }
    bool scaled() const { return scaled_; }
    void clearFlags() { translated_ = rotated_ = scaled_ = false; }

private:
    uint32_t plane_ = 0;
    const XFloatConstant* widthConstant_ = nullptr;
    const XFloatConstant* heightConstant_ = nullptr;
    float width_ = 0, height_ = 0, x_ = 0, y_ = 0, depth_ = 0;
    bool scaled_ = false;
    bool translated_ = false;
    bool rotated_ = false;
};
