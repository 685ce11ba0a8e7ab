// The modifiers that act on more than one value of their resource: the fade
// of the whole frame, film-scratch flip-books, effects drawn into a texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modifiers/RangeModifier.h"

class XEffect;

// Fades the whole frame: the System resource hands the alpha to the engine.
class SystemGAlphaModifier : public RangeModifier<float> {
public:
    SystemGAlphaModifier() : RangeModifier(MODIF_GLOBAL_ALPHA, PRE_MODIFIER, "LinkToGlobalAlpha") {}
    void ModifyResource(XResource* resource, float t) override;
};

// Plays a flip-book: the texture of an object or screen plane changes along
// a sequence of positions in a list of textures.
class ScratchingModifier : public BaseModifier {
public:
    ScratchingModifier() : BaseModifier(MODIF_SCRATCHING, PRE_MODIFIER) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    // Written in the form it is read: Textures, Order, Operation, Material, Curve.
    void saveXML(std::ostream& os) override;

    static uint32_t GetOperation(std::string text);
    static std::string GetOperation(uint32_t code);
    void addTexture(XResource* texture) { textures_.push_back(texture); }
    const std::vector<uint32_t>& getOrder() const { return order_; }

private:
    std::vector<XResource*> textures_;  // an entry is null when its name matched nothing
    std::vector<uint32_t> order_;
    uint32_t material_ = 0;
    uint32_t operation_ = 0;
};

// Draws other effects into the render texture it modifies, at the moment of
// its own interval. It begins the texture and draws the effects; the host
// effect's own draw of the texture, which follows, ends it.
class EffectToRTTModifier : public BaseModifier {
public:
    EffectToRTTModifier() : BaseModifier(MODIF_EFFECTS_TO_RTT, PRE_MODIFIER) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;
    const std::vector<XEffect*>& getEffects() const { return effects_; }

private:
    std::vector<XEffect*> effects_;
    bool drawing_ = false;  // an effect list that reaches back here is not drawn again
};
