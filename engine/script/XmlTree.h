#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "quenda/FileLimits.h"
#include "script/XmlNode.h"

struct _xmlNode;

// A parsed document: our own small tree of elements with their last text,
// built as libxml2 reads it. Attributes, comments and CDATA are dropped.
class XmlTree {
public:
    // Larger documents are refused unread: no show needs one.
    static constexpr uint64_t kMaxDocumentBytes = quenda::kDocumentLimit.bytes;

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
    // Parses a document held in memory, `name` being where it came from.
    // False when it is not well-formed, with what libxml2 said and the line
    // in `error` and `line`; nothing is shown and the process goes on.
    bool parse(const std::string& bytes, const std::string& name, std::string& error, int& line);
    // Where the document came from: the file, or the name given to parse.
    const std::string& getFileName() const { return fileName_; }

    // Converts the node of a libxml2 document, its following siblings and all
    // their descendants (the readers above build the tree without one).
    void convertXMLTree(_xmlNode* node);
    XmlNode* getXmlTreeRoot() const { return root_; }

    void foundNode(const std::string& name, int line = 0);
    void endNode();
    // Takes every node below `node` (the root when null) out of the tree;
    // their memory goes with the tree.
    void freeTree(XmlNode* node = nullptr);

protected:
    void addChild(std::string name, XmlNode* parent, int line = 0);

private:
    friend class XmlTreeBuilder;
    // Nodes live in blocks owned by the tree, in document order: a script of
    // millions of elements is a few hundred allocations, walked in order.
    XmlNode* newNode(std::string name, int line);
    // Forgets what a refused document added: everything when the tree was
    // empty, else the root's children past the count it had.
    void dropSince(bool wasEmpty, size_t rootChildren);

    std::vector<std::unique_ptr<XmlNode[]>> blocks_;
    size_t usedInBlock_ = 0;
    XmlNode* root_ = nullptr;
    std::string fileName_;
    std::deque<XmlNode*> open_;
};
