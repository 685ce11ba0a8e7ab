/*
 * Stores constants in a map by name and resolves text to values: a constant of the wanted kind
 * wins, otherwise the text itself is read as a literal. Constants enter through addConstant, which
 * sets aside a different one already under that name. Unloading deletes at once, so pointers to an
 * unloaded constant must no longer be used.
 */
#include "values/XConstantsManagerClass.h"

#include <memory>
#include <ostream>
#include <sstream>

#include "script/XUtil.h"
#include "script/XmlTree.h"
#include "values/ConstantFactory.h"
#include "values/TemplateXConstant.h"

XConstantsManagerClass::~XConstantsManagerClass() {
    unLoadConstants();
    for (XConstant* c : displaced_) delete c;
}

void XConstantsManagerClass::addConstant(XConstant* constant) {
    if (!constant) return;
    // operator[] creates a null slot for a new name. Adding the same pointer again must not
    // displace it, or it would be deleted twice at the end.
    XConstant*& slot = constants_[constant->getName()];
    if (slot && slot != constant) displaced_.push_back(slot);
    slot = constant;
}

XConstant* XConstantsManagerClass::getXConstant(const std::string& name) const {
    auto it = constants_.find(name);
    return it == constants_.end() ? nullptr : it->second;
}

XConstant* XConstantsManagerClass::getXConstant(unsigned int index) const {
    if (index >= constants_.size()) return nullptr;
    // The index follows the map's name order, not the order of adding, so adding or unloading a
    // constant can shift the others.
    auto it = constants_.begin();
    std::advance(it, index);
    return it->second;
}

bool XConstantsManagerClass::isConstant(const std::string& name) const { return constants_.count(name) != 0; }

template <class C>
const C* XConstantsManagerClass::find(const std::string& name) const {
    const XConstant* c = getXConstant(name);
    // A constant of another kind counts as not found, so the caller goes on to read the text as a
    // literal.
    return c ? dynamic_cast<const C*>(c) : nullptr;
}

float XConstantsManagerClass::getFloat(const std::string& text) const {
    // If "Speed" is a float constant of 2.5, the text "Speed" gives 2.5; "0.75", naming no
    // constant, goes to readNumber.
    if (const XFloatConstant* c = find<XFloatConstant>(text)) return c->getValue();
    return static_cast<float>(XUtil::readNumber(text));
}

ixVector2 XConstantsManagerClass::getFloat2(const std::string& text) const {
    if (const XFloat2Constant* c = find<XFloat2Constant>(text)) return c->getValue();
    ixVector2 v{0, 0};
    XUtil::parseVector2(text, &v.x, &v.y);
    return v;
}

ixVector3 XConstantsManagerClass::getFloat3(const std::string& text) const {
    if (const XFloat3Constant* c = find<XFloat3Constant>(text)) return c->getValue();
    ixVector3 v{0, 0, 0};
    XUtil::parseVector3(text, &v);
    return v;
}

std::string XConstantsManagerClass::getString(const std::string& text) const {
    if (const XStringConstant* c = find<XStringConstant>(text)) return c->getValue();
    // Text that names no string constant stands for itself.
    return text;
}

void XConstantsManagerClass::unLoadConstant(const std::string& name) {
    auto it = constants_.find(name);
    if (it == constants_.end()) return;
    delete it->second;
    constants_.erase(it);
}

void XConstantsManagerClass::unLoadConstant(unsigned int index) {
    if (index >= constants_.size()) return;
    auto it = constants_.begin();
    std::advance(it, index);
    delete it->second;
    constants_.erase(it);
}

void XConstantsManagerClass::unLoadConstants() {
    for (auto& entry : constants_) delete entry.second;
    constants_.clear();
}

XConstant* XConstantsManagerClass::createConstantFromXML(const char* xml) {
    std::stringstream text;
    text << (xml ? xml : "");
    XmlTree tree;
    if (!tree.loadXMLFromStream(text) || !tree.getXmlTreeRoot()) return nullptr;
    XmlNode* node = tree.getXmlTreeRoot();
    std::unique_ptr<XConstant> constant(ConstantFactory::Instance().CreateObject(node->getName()));
    // Loading comes before addConstant because it sets the name that becomes the map key. Until
    // then unique_ptr frees the constant if loading throws.
    constant->loadXMLNode(node);
    XConstant* stored = constant.release();
    addConstant(stored);
    return stored;
}

void XConstantsManagerClass::saveXML(std::ostream& os) const {
    os << "<Constants>\n" << std::flush;
    for (const auto& entry : constants_) {
        // These two are left out of the saved section whatever their type or value.
        if (entry.first == "SCREEN_WIDTH" || entry.first == "SCREEN_HEIGHT") continue;
        entry.second->saveXML(os);
    }
    os << "</Constants>\n" << std::flush;
}
