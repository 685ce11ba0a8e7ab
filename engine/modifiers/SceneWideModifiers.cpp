/*
 * Implements the frame fade, the flip-book and the drawing of effects into a texture, and
 * registers them by element name. The flip-book and the effect list resolve names to pointers in
 * loadXMLNode, so the per-frame ModifyResource does no lookup by name. The flip-book's curve
 * yields a position in order_, which in turn holds an index into textures_. The effect list uses
 * no curve: it begins its render texture and draws the listed effects at the global effect times.
 */
#include "modifiers/SceneWideModifiers.h"

#include <cstdio>
#include <cstdlib>

#include "core/XGlobalTimeManager.h"
#include "modifiers/ModifierFactory.h"
#include "modifiers/ObjectLookModifiers.h"
#include "modifiers/TextureOperation.h"
#include "quenda/Quenda.h"
#include "quenda/Report.h"
#include "resources/XGetSystemResource.h"
#include "resources/XRenderTextureResource.h"
#include "resources/XResourceManagerClass.h"
#include "script/XChoice.h"
#include "script/XScriptContext.h"
#include "script/XmlNode.h"
#include "timeline/XEffect.h"
#include "timeline/XEffectManagerClass.h"

namespace {
ModifierFactory::ObjectType& factory = ModifierFactory::Instance();
const bool registered =
    factory.Register("LinkToGlobalAlpha", createProduct<BaseModifier, SystemGAlphaModifier>) &&
    factory.Register("LinkToScratching", createProduct<BaseModifier, ScratchingModifier>) &&
    factory.Register("LinkEffectsToRTT", createProduct<BaseModifier, EffectToRTTModifier>);
}  // namespace

void SystemGAlphaModifier::ModifyResource(XResource* resource, float t) {
    // Only the low 8 bits of the whole number remain: 256 is 0, -1 is 255.
    const uint8_t alpha = static_cast<uint8_t>(static_cast<uint32_t>(truncateToInt(valueAt(t))));
    // The cast decides whether anything happens: on a resource of another type the alpha is
    // dropped.
    if (auto* system = dynamic_cast<XGetSystemResource*>(resource)) system->setGlobalAlpha(alpha);
}

uint32_t ScratchingModifier::GetOperation(std::string text) { return TextureOperation::code(text); }

std::string ScratchingModifier::GetOperation(uint32_t code) { return TextureOperation::name(code); }

// Both lists are emptied first, so loading a second time replaces the flip-book instead of
// extending it. Textures and Order may come in either order among the children, since the indexes
// are not checked against the textures until ModifyResource.
void ScratchingModifier::loadXMLNode(XmlNode* node) {
    textures_.clear();
    order_.clear();
    XScriptContext::asked(node, "Textures");
    XScriptContext::asked(node, "Order");
    for (XmlNode* child : node->getChildren()) {
        if (child->getName() == "Textures") {
            child->markRead();
            for (XmlNode* entry : child->getChildren()) {
                entry->markRead();
                XResource* texture = XResourceManager::Instance().getXResource(entry->getValue());
                // An empty entry is a deliberate gap and is not reported, nor is a name that
                // XScriptContext::unmade answers for.
                if (!texture && !entry->getValue().empty() && !XScriptContext::unmade(entry->getValue())) {
                    quenda::reportf("SCRIPT", "LinkToScratching: the texture \"%s\" names no resource",
                                    entry->getValue().c_str());
                }
                // A null is stored too, so that the textures after it keep their indexes and the
                // numbers in Order still match.
                textures_.push_back(texture);
            }
        } else if (child->getName() == "Order") {
            child->markRead();
            for (XmlNode* entry : child->getChildren()) {
                entry->markRead();
                float position = 0.0f;
                XUtil::parseFloat(entry->getValue(), &position);
                // Positions are read as floats and cut to whole numbers, so 2.7 selects texture 2.
                order_.push_back(static_cast<uint32_t>(truncateToInt(position)));
            }
        }
    }
    const std::string operation = node->findElement("Operation");
    XChoice::check(node, "Operation", operation, "texture operation", TextureOperation::names(),
                   "TEXMOD_NONE is taken");
    operation_ = GetOperation(operation);
    // atoi gives 0 for an empty or non-numeric text, so a missing Material means material 0.
    material_ = static_cast<uint32_t>(std::atoi(node->findElement("Material").c_str()));
    // This must follow the reading of Order, because the curve runs from 0 to the number of
    // entries. With four entries a curve value of 0.5 scales to about 2 when it is linear, which
    // is the third entry.
    rebuildInterpolator(XINTERP_FLOAT, 0, static_cast<int>(order_.size()), ModifierXml::readCurve(node));
}

void ScratchingModifier::saveXML(std::ostream& os) {
    ModifierXml::Writer w(os, "LinkToScratching");
    w.line(4) << "<Textures>";
    ModifierXml::Writer::end(os);
    for (const XResource* texture : textures_) {
        // A null texture is written as an empty element to hold its place in the list; the name
        // that failed to resolve is not kept.
        w.line(5) << "<Texture>" << XmlText(texture ? texture->getName() : std::string()) << "</Texture>";
        ModifierXml::Writer::end(os);
    }
    w.line(4) << "</Textures>";
    ModifierXml::Writer::end(os);
    w.line(4) << "<Order>";
    ModifierXml::Writer::end(os);
    for (uint32_t position : order_) {
        w.line(5) << "<Index>" << position << "</Index>";
        ModifierXml::Writer::end(os);
    }
    w.line(4) << "</Order>";
    ModifierXml::Writer::end(os);
    w.text("Operation", GetOperation(operation_));
    w.integer("Material", material_);
    w.curve(getInterpolator());
}

void ScratchingModifier::ModifyResource(XResource* resource, float t) {
    float v = 0.0f;
    getInterpolator()->getValue(t, &v);
    // An empty order would make the modulo below divide by zero.
    if (order_.empty()) return;
    const uint32_t k = static_cast<uint32_t>(truncateToInt(v));
    // The modulo wraps positions past the end: with four entries, the curve's end value 4 gives
    // entry 0 again, and 5.3 gives entry 1.
    const uint32_t i = order_[k % order_.size()];
    // An index past the list or a null entry leaves the resource with the texture it already has.
    if (i >= textures_.size() || !textures_[i]) return;
    const uint32_t h = textureHandleOf(textures_[i]);
    const CQuenda* q = resource->getQuenda();
    // An object needs the material number to say which of its surfaces changes; a screen plane
    // takes no such number, so material_ has no effect there. Other resource types are left alone.
    if (resource->getType() == XRES_OBJECT) {
        q->O3d()->SetMaterialTextured(resource->getQuendaHandle(), material_, operation_, h, 0, 0);
    } else if (resource->getType() == XRES_PLANE2D) {
        q->Gfx()->SetMaterialPlane2d(resource->getQuendaHandle(), h, operation_);
    }
}

// Names are looked up while the script loads, so an effect must be declared before the one that
// lists it. A name not found is reported and left out rather than stored as null, because nothing
// refers to these entries by index and ModifyResource calls them unchecked.
void EffectToRTTModifier::loadXMLNode(XmlNode* node) {
    effects_.clear();
    XmlNode* list = node->findNode("Effects");
    if (!list) return;
    for (XmlNode* entry : list->getChildren()) {
        entry->markRead();
        if (XEffect* effect = XEffectManager::Instance().getEffect(entry->getValue())) {
            effects_.push_back(effect);
        } else {
            quenda::reportf("SCRIPT", "LinkEffectsToRTT: the effect \"%s\" is not declared before",
                            entry->getValue().c_str());
        }
    }
}

void EffectToRTTModifier::saveXML(std::ostream& os) {
    ModifierXml::Writer w(os, "LinkEffectsToRTT");
    w.line(4) << "<Effects>";
    ModifierXml::Writer::end(os);
    // Names that failed to resolve at load are not in effects_, so they are missing from the saved
    // list.
    for (const XEffect* effect : effects_) {
        w.line(5) << "<Effect>" << XmlText(effect->getName()) << "</Effect>";
        ModifierXml::Writer::end(os);
    }
    w.line(4) << "</Effects>";
    ModifierXml::Writer::end(os);
}

void EffectToRTTModifier::ModifyResource(XResource* resource, float) {
    auto* texture = dynamic_cast<XRenderTextureResource*>(resource);
    // Without the drawing_ test, a listed effect that leads back to this modifier would recurse
    // without end.
    if (!texture || drawing_) return;
    drawing_ = true;
    // This draw has to come first: it begins the texture, and the effects drawn after it land
    // there instead of in the frame.
    texture->draw();
    for (XEffect* effect : effects_) effect->draw(XGlobalTimeManager::EffectTime, XGlobalTimeManager::TotalEffectTime);
    drawing_ = false;
    // No second draw here: the host's draw of the texture comes next and
    // ends it. Ending here would make that draw begin the texture again,
    // clearing what was just drawn and capturing the rest of the frame.
}
