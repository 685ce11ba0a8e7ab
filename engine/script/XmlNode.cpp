#include "script/XmlNode.h"

XmlNode* XmlNode::findNode(const std::string& name) {
    if (name_ == name) return this;
    for (XmlNode* child : children_) {
        if (!child) continue;
        if (XmlNode* hit = child->findNode(name)) return hit;
    }
    return nullptr;
}

std::string XmlNode::findElement(const std::string& name) const {
    if (name_ == name) return value_;
    for (const XmlNode* child : children_) {
        if (child && child->name_ == name) return child->value_;
    }
    return std::string();
}

const XmlNode* XmlNode::findChild(const std::string& name) const {
    for (const XmlNode* child : children_) {
        if (child && child->name_ == name) return child;
    }
    return nullptr;
}
