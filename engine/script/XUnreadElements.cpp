/*
 * Walks the parsed tree and turns the read marks left by XmlNode's lookups into errors. The walk
 * descends through elements that were read or hold something read; at one that is neither, it
 * reports and goes no deeper, so an unread subtree gives one error, at its top. It has to run
 * after the readers are done, since an element not yet looked up counts as unknown.
 */
#include "script/XUnreadElements.h"

#include <vector>

#include "script/NearestName.h"
#include "script/XScriptContext.h"
#include "script/XmlNode.h"

namespace {

// Needed because findNode marks only the node it finds, not the elements it passed on the way
// down.
bool readBelow(const XmlNode* node) {
    for (const XmlNode* child : node->getChildren()) {
        if (child && (child->wasRead() || readBelow(child))) return true;
    }
    return false;
}

void tell(const XmlNode* parent, const XmlNode* child, bool sections) {
    const std::string& name = child->getName();
    for (const XmlNode* sibling : parent->getChildren()) {
        // Only a sibling that was read makes this a duplicate; two unread siblings of one name
        // each get the unknown-name error below.
        if (sibling != child && sibling && sibling->wasRead() && sibling->getName() == name) {
            XScriptContext::error(child, "<" + name + "> is given twice in <" + parent->getName() +
                                             ">; the one at line " + std::to_string(sibling->getLine()) + " is read");
            return;
        }
    }
    std::vector<std::string> known;
    if (const XScriptContext::Collect* collect = XScriptContext::collecting()) {
        if (const std::vector<std::string>* asked = collect->askedOf(parent->getName())) known = *asked;
    }
    const std::string nearest = nearestName(name, known);
    // What was taken for missing is this one, misspelt: one problem, not two.
    if (!nearest.empty()) XScriptContext::forgetMissing(parent, nearest);
    const std::string hint = nearest.empty() ? std::string() : "; did you mean <" + nearest + ">?";
    XScriptContext::error(child, sections ? "unknown section <" + name + ">" + hint
                                          : "unknown field <" + name + "> in <" + parent->getName() + ">" + hint);
}

void walk(const XmlNode* node, bool sections) {
    for (const XmlNode* child : node->getChildren()) {
        if (!child) continue;
        // An element that holds what was read is read itself.
        if (child->wasRead() || readBelow(child)) {
            walk(child, false);
        } else {
            tell(node, child, sections);
        }
    }
}

}  // namespace

void XUnreadElements::report(const XmlNode* root, bool sections) {
    if (root) walk(root, sections);
}
