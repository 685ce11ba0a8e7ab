/*
 * Sets how a resource is rendered: flat or wire-frame drawing, an added light, and textures with
 * their operation. The two switches share one template that turns an interpolated value into a
 * flag, while light and textures ignore the time and apply the same settings on each call. Loading
 * resolves names in the XML to resource pointers, which are held but not deleted here, so those
 * resources must outlive their use by the modifier.
 */
#include "modifiers/ObjectLookModifiers.h"

#include <cstdlib>
#include <ostream>

#include "modifiers/ModifierFactory.h"
#include "modifiers/ModifierXml.h"
#include "modifiers/TextureOperation.h"
#include "quenda/Quenda.h"
#include "resources/XLightResource.h"
#include "resources/XObjectResource.h"
#include "script/XChoice.h"
#include "script/XScriptContext.h"
#include "script/XmlNode.h"

// Set is fixed at compile time, so one body serves both switches. It is called with true or false
// each time, so the flag also goes off again when the value falls; exactly 0.5 counts as off.
template <void (XObjectResource::*Set)(bool), ModifType Type>
void ObjectSwitchModifier<Set, Type>::ModifyResource(XResource* resource, float t) {
    auto* object = dynamic_cast<XObjectResource*>(resource);
    if (!object) return;
    float v = 0.0f;
    getInterpolator()->getValue(t, &v);
    (object->*Set)(v > 0.5f);
}

template <void (XObjectResource::*Set)(bool), ModifType Type>
void ObjectSwitchModifier<Set, Type>::loadXMLNode(XmlNode* node) {
    rebuildInterpolator(XINTERP_FLOAT, 0, 1, ModifierXml::readCurve(node));
}

template <void (XObjectResource::*Set)(bool), ModifType Type>
void ObjectSwitchModifier<Set, Type>::saveXML(std::ostream& os) {
    // key_ is a bare pointer, so it must stay valid as long as the modifier; the derived classes
    // pass string literals.
    ModifierXml::Writer w(os, key_);
    w.curve(getInterpolator());
}

// The template's bodies are visible only in this source file, so each combination in use has to be
// instantiated here. A new switch needs its own line as well as a registration below.
template class ObjectSwitchModifier<&XObjectResource::setFlat, MODIF_FLAT>;
template class ObjectSwitchModifier<&XObjectResource::setWire, MODIF_WIREFRAME>;

namespace {
ModifierFactory::ObjectType& factory = ModifierFactory::Instance();
// These names must equal the keys that the saveXML methods write, or a saved modifier could not be
// created again from its element.
const bool registered =
    factory.Register("LinkToObjFlatRender", createProduct<BaseModifier, ObjectFlatModifier>) &&
    factory.Register("LinkToObjWireFrame", createProduct<BaseModifier, ObjectWireFrameModifier>) &&
    factory.Register("LinkToLight", createProduct<BaseModifier, ObjectLightModifier>) &&
    factory.Register("LinkToTexture", createProduct<BaseModifier, ObjectTextureModifier>);
}  // namespace

void ObjectLightModifier::ModifyResource(XResource* resource, float) {
    if (light_) light_->drawLight(resource);
}

void ObjectLightModifier::loadXMLNode(XmlNode* node) {
    // Becomes null if the name belongs to something other than a light, and ModifyResource then
    // skips the drawing.
    light_ = dynamic_cast<XLightResource*>(ModifierXml::readResource(node, "Light"));
}

void ObjectLightModifier::saveXML(std::ostream& os) {
    ModifierXml::Writer w(os, "LinkToLight");
    w.resource("Light", light_);
}

uint32_t ObjectTextureModifier::GetOperation(std::string text) { return TextureOperation::code(text); }

std::string ObjectTextureModifier::GetOperation(uint32_t code) { return TextureOperation::name(code); }

void ObjectTextureModifier::setTextures(uint32_t material, XResource* texture0, XResource* texture1, XResource* bump,
                                        uint32_t operation) {
    material_ = material;
    texture0_ = texture0;
    texture1_ = texture1;
    bump_ = bump;
    operation_ = operation;
}

// Whatever is not XRES_TEXTURE is looked up as a render texture, so callers should pass no other
// kind of resource. Null gives handle 0.
uint32_t textureHandleOf(XResource* texture) {
    if (!texture) return 0;
    if (texture->getType() == XRES_TEXTURE) return texture->getQuendaHandle();
    return texture->getQuenda()->H3d()->GetRenderTextureHandle(texture->getQuendaHandle());
}

void ObjectTextureModifier::ModifyResource(XResource* resource, float) {
    // The second texture and the bump texture have no effect without the first.
    if (!texture0_) return;
    const uint32_t h0 = textureHandleOf(texture0_);
    const uint32_t h1 = textureHandleOf(texture1_);
    const uint32_t h2 = textureHandleOf(bump_);
    const CQuenda* q = resource->getQuenda();
    switch (resource->getType()) {
        case XRES_OBJECT:
        case XRES_PLANE3D:
            q->O3d()->SetMaterialTextured(resource->getQuendaHandle(), material_, operation_, h0, h1, h2);
            break;
        // A screen plane takes just the first texture and the operation; material, second texture
        // and bump are ignored.
        case XRES_PLANE2D: q->Gfx()->SetMaterialPlane2d(resource->getQuendaHandle(), h0, operation_); break;
        default: break;
    }
}

// Collects the textures in locals that start as null and stores them together at the end, so a
// reload keeps no stage from before. If a stage appears twice, the later element wins; Bump and
// Stage 2 share one slot.
void ObjectTextureModifier::loadXMLNode(XmlNode* node) {
    XResource* texture0 = nullptr;
    XResource* texture1 = nullptr;
    XResource* bump = nullptr;
    XScriptContext::asked(node, "Stage");
    XScriptContext::asked(node, "Bump");
    for (XmlNode* child : node->getChildren()) {
        if (child->getName() == "Stage") {
            child->markRead();
            const std::string index = child->findElement("Index");
            // Index 2 is how a written bump texture comes back.
            XResource*& slot = index == "0" ? texture0 : index == "1" ? texture1 : bump;
            // For an unknown index slot refers to bump, so this test is what keeps such a stage
            // from overwriting it.
            if (index == "0" || index == "1" || index == "2") {
                slot = ModifierXml::readResource(child, "Texture");
            } else {
                XChoice::check(child, "Index", index.empty() ? "(none)" : index, "stage of a material", {"0", "1", "2"},
                               "the stage is left out");
                child->findChild("Texture");
            }
        } else if (child->getName() == "Bump") {
            child->markRead();
            bump = ModifierXml::readResource(child, "Texture");
        }
    }
    const std::string operation = node->findElement("Operation");
    XChoice::check(node, "Operation", operation, "texture operation", TextureOperation::names(),
                   "TEXMOD_NONE is taken");
    // atoi gives 0 for text that is not a number, which selects material 0.
    setTextures(static_cast<uint32_t>(std::atoi(node->findElement("Material").c_str())), texture0, texture1, bump,
                GetOperation(operation));
}

void ObjectTextureModifier::saveXML(std::ostream& os) {
    ModifierXml::Writer w(os, "LinkToTexture");
    const XResource* stages[3] = {texture0_, texture1_, bump_};
    for (int i = 0; i < 3; ++i) {
        // Stage 0 is written even when empty, with an empty name; the other two appear only when
        // set.
        if (i > 0 && !stages[i]) continue;
        w.line(4) << "<Stage>";
        ModifierXml::Writer::end(os);
        w.line(5) << "<Index>" << i << "</Index>";
        ModifierXml::Writer::end(os);
        w.line(5) << "<Texture>" << XmlText(stages[i] ? stages[i]->getName() : std::string()) << "</Texture>";
        ModifierXml::Writer::end(os);
        w.line(4) << "</Stage>";
        ModifierXml::Writer::end(os);
    }
    w.integer("Material", material_);
    // Only the code is kept, so an operation that was not recognised on loading is saved under the
    // name of its replacement.
    w.text("Operation", GetOperation(operation_));
}
