/*
 * Animates one resource through two ordered lists of modifiers, one run before the resource is
 * drawn and one after it. A modifier's apply mode decides its list, while indices count through
 * both lists as if they were joined. Drawing turns local time into a progress value that the
 * modifiers of both lists receive. The fragment methods parse XML into a short-lived tree and let
 * the modifier read its own node from there.
 */
#include "timeline/XEffect.h"

#include "timeline/XEffectManagerClass.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>

#include "modifiers/BaseModifier.h"
#include "modifiers/ModifierFactory.h"
#include "resources/XResource.h"
#include "script/XUtil.h"
#include "script/XmlTree.h"

XEffect::~XEffect() { freeModifiers(); }

void XEffect::setName(const char* name) { renameInRegistry(name_, name ? name : "", registry_, this); }

void XEffect::addModifier(BaseModifier* modifier) {
    if (!modifier) return;
    (modifier->getApplyMode() == POST_MODIFIER ? postModifiers_ : modifiers_).push_back(modifier);
}

BaseModifier* XEffect::getModifier(int index) const {
    if (index < 0) return nullptr;
    const size_t i = static_cast<size_t>(index);
    if (i < modifiers_.size()) return modifiers_[i];
    // With 2 modifiers and 3 post-modifiers, index 4 gives 4 - 2 = 2, the last post-modifier;
    // index 5 gives 3 and ends in null.
    if (i - modifiers_.size() < postModifiers_.size()) return postModifiers_[i - modifiers_.size()];
    return nullptr;
}

// Deletes only what one of the lists holds, so a pointer the effect does not own is left
// untouched.
void XEffect::deleteModifier(BaseModifier* modifier) {
    for (std::vector<BaseModifier*>* list : {&modifiers_, &postModifiers_}) {
        auto it = std::find(list->begin(), list->end(), modifier);
        if (it != list->end()) {
            list->erase(it);
            delete modifier;
            return;
        }
    }
}

void XEffect::freeModifiers() {
    for (BaseModifier* m : modifiers_) delete m;
    for (BaseModifier* m : postModifiers_) delete m;
    modifiers_.clear();
    postModifiers_.clear();
}

void XEffect::draw(float localTime, float length) {
    if (!resource_) return;
    // Each draw inside the window resets again. The comparison is made in double, where 0.1f is
    // slightly above 0.1 and so already outside.
    if (static_cast<double>(localTime) <= 0.1) resource_->resetResource();
    // Progress is a fraction of the length: 1.5 s into a length of 6 s gives 0.25.
    const float t = localTime / length;
    for (BaseModifier* m : modifiers_) m->ModifyResource(resource_, t);
    resource_->draw();
    for (BaseModifier* m : postModifiers_) m->ModifyResource(resource_, t);
}

void XEffect::saveXML(std::ostream& os) const {
    os << "\t<Effect>\n" << std::flush;
    os << "\t\t<Name>" << XmlText(name_) << "</Name>\n" << std::flush;
    os << "\t\t<Resource>";
    if (resource_) os << XmlText(resource_->getName());
    os << "</Resource>\n" << std::flush;
    const bool any = !modifiers_.empty() || !postModifiers_.empty();
    if (any) os << "\t\t<Modifiers>\n" << std::flush;
    for (BaseModifier* m : modifiers_) m->saveXML(os);
    for (BaseModifier* m : postModifiers_) m->saveXML(os);
    if (any) os << "\t\t</Modifiers>\n" << std::flush;
    os << "\t</Effect>\n" << std::flush;
}

namespace {
XmlNode* parseFragment(XmlTree& tree, const char* type, const char* xml) {
    std::stringstream text;
    text << (xml ? xml : "");
    if (!tree.loadXMLFromStream(text) || !tree.getXmlTreeRoot()) return nullptr;
    return tree.getXmlTreeRoot()->findNode(type ? type : "");
}
}  // namespace

BaseModifier* XEffect::addModifierFromXml(const char* type, const char* xml) {
    // Held by unique_ptr until it has read its node, so the null return below frees it.
    std::unique_ptr<BaseModifier> modifier(ModifierFactory::Instance().CreateObject(type ? type : ""));
    XmlTree tree;
    XmlNode* node = parseFragment(tree, type, xml);
    if (!node) return nullptr;
    modifier->loadXMLNode(node);
    BaseModifier* filed = modifier.release();
    addModifier(filed);
    return filed;
}

void XEffect::modifyModifierFromXml(int index, const char* type, const char* xml) {
    BaseModifier* modifier = getModifier(index);
    if (!modifier) return;
    XmlTree tree;
    if (XmlNode* node = parseFragment(tree, type, xml)) modifier->loadXMLNode(node);
}
