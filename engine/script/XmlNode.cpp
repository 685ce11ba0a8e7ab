/*
 * Looks elements up by name and leaves the marks and asked-for names that the report on unread
 * elements relies on. findNode searches the whole subtree, findElement and findChild only direct
 * children.
 */
#include "script/XmlNode.h"

#include "script/XScriptContext.h"

XmlNode* XmlNode::findNode(const std::string& name) {
    if (name_ != name) XScriptContext::asked(this, name);
    // The recursion is kept in findBelow so that the name is recorded once, for the starting node,
    // and only the hit is marked.
    XmlNode* found = findBelow(name);
    if (found) found->read_ = true;
    return found;
}

XmlNode* XmlNode::findBelow(const std::string& name) {
    if (name_ == name) return this;
    for (XmlNode* child : children_) {
        if (!child) continue;
        if (XmlNode* hit = child->findBelow(name)) return hit;
    }
    return nullptr;
}

std::string XmlNode::findElement(const std::string& name) const {
    if (name_ == name) return value_;
    XScriptContext::asked(this, name);
    for (const XmlNode* child : children_) {
        if (child && child->name_ == name) {
            // Later children of the same name stay unmarked, which is how a duplicate is noticed.
            child->read_ = true;
            return child->value_;
        }
    }
    return std::string();
}

const XmlNode* XmlNode::findChild(const std::string& name) const {
    XScriptContext::asked(this, name);
    for (const XmlNode* child : children_) {
        if (child && child->name_ == name) {
            child->read_ = true;
            return child;
        }
    }
    return nullptr;
}

void XmlNode::markAllRead() const {
    read_ = true;
    for (const XmlNode* child : children_) {
        if (child) child->markAllRead();
    }
}
