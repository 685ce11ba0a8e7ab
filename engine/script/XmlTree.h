#pragma once

#include <deque>
#include <sstream>
#include <string>

#include "script/XmlNode.h"

struct _xmlNode;

// A parsed document, converted from libxml2 into our own small tree of
// elements with their last text. Attributes, comments and CDATA are dropped.
class XmlTree {
public:
    XmlTree() = default;
    ~XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    // Parses the file; a missing or malformed file ends the process with the
    // message "Error: could not parse XML file".
    void loadXMLFromFile(const char* path);
    // Parses the stream's whole content; false (after the message) when it is
    // not well-formed.
    bool loadXMLFromStream(std::stringstream& text);

    // Converts the node, its following siblings and all their descendants.
    void convertXMLTree(_xmlNode* node);
    XmlNode* getXmlTreeRoot() const { return root_; }

    void foundNode(const std::string& name);
    void endNode();
    // Destroys every node below `node` (the root when null).
    void freeTree(XmlNode* node = nullptr);

protected:
    void addChild(std::string name, XmlNode* parent);

private:
    XmlNode* root_ = nullptr;
    std::deque<XmlNode*> open_;
};
