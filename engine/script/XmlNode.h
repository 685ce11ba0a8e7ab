#pragma once

#include <string>
#include <vector>

// One element of a parsed document. The tree (XmlTree) owns the nodes.
//
// An element found by findNode, findElement or findChild is marked as read,
// and so is one a reader takes with markRead: what no reader looked at once
// a document is loaded is a field the reader does not know.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(std::string name, int line = 0) : name_(std::move(name)), line_(line) {}

    // The first node of that name in a depth-first, pre-order walk that
    // starts with this node itself; null if there is none.
    XmlNode* findNode(const std::string& name);
    // This node's value if it has that name, else the value of its first
    // direct child of that name, else the empty text.
    std::string findElement(const std::string& name) const;

    const std::string& getName() const { return name_; }
    const std::string& getValue() const { return value_; }
    void setValue(std::string value) { value_ = std::move(value); }
    // The line of the document the element starts on; 0 when not parsed.
    int getLine() const { return line_; }
    // The first direct child of that name, or null.
    const XmlNode* findChild(const std::string& name) const;
    const std::vector<XmlNode*>& getChildren() const { return children_; }
    std::vector<XmlNode*>& getChildren() { return children_; }

    void markRead() const { read_ = true; }
    // This element and everything below it.
    void markAllRead() const;
    bool wasRead() const { return read_; }

private:
    XmlNode* findBelow(const std::string& name);

    std::string name_;
    int line_ = 0;
    mutable bool read_ = false;
    std::vector<XmlNode*> children_;
    std::string value_;
};
