// The modifiers that change how a resource looks rather than where it is.
#pragma once

#include <cstdint>
#include <string>

#include "modifiers/BaseModifier.h"

#include "resources/XObjectResource.h"

class XLightResource;

// Switches a flag of an object resource on while the curve is above 0.5.
template <void (XObjectResource::*Set)(bool), ModifType Type>
class ObjectSwitchModifier : public BaseModifier {
public:
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;

protected:
    explicit ObjectSwitchModifier(const char* key) : BaseModifier(Type, PRE_MODIFIER), key_(key) {}

private:
    const char* key_;
};

// Flat shading while the curve is above 0.5.
class ObjectFlatModifier : public ObjectSwitchModifier<&XObjectResource::setFlat, MODIF_FLAT> {
public:
    ObjectFlatModifier() : ObjectSwitchModifier("LinkToObjFlatRender") {}
};

// Wire frame while the curve is above 0.5.
class ObjectWireFrameModifier : public ObjectSwitchModifier<&XObjectResource::setWire, MODIF_WIREFRAME> {
public:
    ObjectWireFrameModifier() : ObjectSwitchModifier("LinkToObjWireFrame") {}
};

// Casts a light resource on the object or octree after it was drawn.
class ObjectLightModifier : public BaseModifier {
public:
    ObjectLightModifier() : BaseModifier(MODIF_LIGHT, POST_MODIFIER) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;
    XLightResource* getLight() const { return light_; }

private:
    XLightResource* light_ = nullptr;
};

// Gives an object, a box or a screen plane its textures and a texture
// operation. Without a first texture it does nothing.
class ObjectTextureModifier : public BaseModifier {
public:
    ObjectTextureModifier() : BaseModifier(MODIF_TEXTURE, PRE_MODIFIER) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;

    static uint32_t GetOperation(std::string text);
    static std::string GetOperation(uint32_t code);
    void setTextures(uint32_t material, XResource* texture0, XResource* texture1, XResource* bump, uint32_t operation);

    XResource* getTexture(int stage) const { return stage == 0 ? texture0_ : stage == 1 ? texture1_ : bump_; }
    uint32_t getMaterial() const { return material_; }
    uint32_t getOperationCode() const { return operation_; }

private:
    XResource* texture0_ = nullptr;
    XResource* texture1_ = nullptr;
    XResource* bump_ = nullptr;
    uint32_t material_ = 0;
    uint32_t operation_ = 0;
};

// The texture handle of a texture resource, or of a render texture's image.
uint32_t textureHandleOf(XResource* texture);
