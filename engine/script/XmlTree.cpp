#include "script/XmlTree.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "quenda/CXDebug.h"
#include "quenda/CXXfs.h"

namespace {
const char* const kParseError = "Error: could not parse XML file";
const char* const kCaption = "Vestara Error";
}  // namespace

XmlTree::~XmlTree() {
    freeTree();
    delete root_;
}

void XmlTree::loadXMLFromFile(const char* path) {
    const std::string file = CXXfs::NormalizePath(path);
    xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, 0);
    if (!doc) CXDebug::Fatal(kParseError, kCaption, -1);
    fileName_ = file;
    convertXMLTree(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    xmlCleanupParser();
}

bool XmlTree::loadXMLFromStream(std::stringstream& text) {
    const std::string content = text.str();
    xmlDocPtr doc = xmlReadMemory(content.data(), static_cast<int>(content.size()), "noname.xml", nullptr, 0);
    if (!doc) {
        CXDebug::ShowMessage(kParseError, kCaption);
        return false;
    }
    convertXMLTree(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    xmlCleanupParser();
    return true;
}

namespace {
// The first error libxml2 meets is the one to fix; later ones follow from it.
struct FirstError {
    std::string text;
    int line = 0;
    bool seen = false;
};
void keepFirst(void* context, xmlErrorPtr error) {
    auto* first = static_cast<FirstError*>(context);
    if (first->seen || !error) return;
    first->seen = true;
    first->text = error->message ? error->message : "";
    first->line = error->line;
}
}  // namespace

bool XmlTree::parse(const std::string& bytes, const std::string& name, std::string& error, int& line) {
    FirstError first;
    xmlSetStructuredErrorFunc(&first, keepFirst);
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), name.c_str(), nullptr,
                                  XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!doc) {
        error = first.seen && !first.text.empty() ? first.text : "not a well-formed document";
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        line = first.line;
        return false;
    }
    fileName_ = name;
    convertXMLTree(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return true;
}

void XmlTree::convertXMLTree(_xmlNode* node) {
    for (xmlNodePtr n = node; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            foundNode(reinterpret_cast<const char*>(n->name), static_cast<int>(xmlGetLineNo(n)));
        } else if (n->type == XML_TEXT_NODE && !open_.empty()) {
            // The last text child decides the element's value.
            open_.back()->setValue(n->content ? reinterpret_cast<const char*>(n->content) : "");
        }
        convertXMLTree(n->children);
        if (n->type == XML_ELEMENT_NODE) endNode();
    }
}

void XmlTree::foundNode(const std::string& name, int line) {
    if (!root_) {
        root_ = new XmlNode(name, line);
        open_.push_back(root_);
        return;
    }
    addChild(name, open_.empty() ? root_ : open_.back(), line);
}

void XmlTree::endNode() {
    if (!open_.empty()) open_.pop_back();
}

void XmlTree::addChild(std::string name, XmlNode* parent, int line) {
    XmlNode* child = new XmlNode(std::move(name), line);
    parent->getChildren().push_back(child);
    open_.push_back(child);
}

void XmlTree::freeTree(XmlNode* node) {
    if (!node) node = root_;
    if (!node) return;
    for (XmlNode* child : node->getChildren()) {
        freeTree(child);
        delete child;
    }
    node->getChildren().clear();
}
