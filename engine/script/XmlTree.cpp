#include "script/XmlTree.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <exception>

#include "core/MergeFreedBlocks.h"
#include "quenda/CXDebug.h"
#include "quenda/CXXfs.h"
#include "quenda/FileLimits.h"

namespace {
const char* const kParseError = "Error: could not parse XML file";
const char* const kCaption = "Vestara Error";

// Shows come from strangers. libxml2 replaces entity references itself, and
// stops reference loops and runaway amplification as it does so; nothing
// outside the document is read (no network, no external entity or DTD).
// Short texts are kept inside their nodes: a large script parses with far
// fewer allocations. Lines past 65535 are kept, for messages about them.
const int kParseOptions = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_BIG_LINES;

}  // namespace

// Builds the tree as libxml2 reads the document, without its own tree of it:
// a large script takes half the memory and a fraction of the allocations.
// An element's value is its last run of text, as runs are split by child
// elements, comments, CDATA and processing instructions.
class XmlTreeBuilder {
public:
    explicit XmlTreeBuilder(XmlTree& tree) : tree_(tree) {}

    void start(const char* name, int line) {
        closeRun();
        tree_.foundNode(name, line);
    }
    void end() {
        closeRun();
        tree_.endNode();
    }
    void text(const char* chars, int length) {
        if (tree_.open_.empty() || length < 0) return;
        if (!runOpen_) run_.clear();
        run_.append(chars, static_cast<size_t>(length));
        runOpen_ = true;
    }
    void undo(bool wasEmpty, size_t rootChildren) { tree_.dropSince(wasEmpty, rootChildren); }
    // Anything but text ends the run of text.
    void closeRun() {
        if (!runOpen_) return;
        runOpen_ = false;
        if (!tree_.open_.empty()) tree_.open_.back()->setValue(run_);
    }

private:
    XmlTree& tree_;
    std::string run_;
    bool runOpen_ = false;
};

namespace {

// One parse: libxml2's context, and the outside file it was refused, if any;
// the document goes into the tree given as it is read.
class Reading {
public:
    Reading() : context_(xmlNewParserCtxt()) {
        if (context_) context_->_private = this;
        // Before each parse: the library's cleanup may have put its own back.
        const xmlExternalEntityLoader current = xmlGetExternalEntityLoader();
        if (current != &refuseOutside) {
            previous() = current;
            xmlSetExternalEntityLoader(&refuseOutside);
        }
    }
    ~Reading() {
        if (context_) xmlFreeParserCtxt(context_);
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // A failed allocation while the tree is built stops the parse and is
    // thrown again here, past libxml2's own frames.
    xmlDocPtr memory(const char* bytes, size_t size, const char* name, int options, XmlTree& tree) {
        if (!context_) return nullptr;
        XmlTreeBuilder builder(tree);
        builder_ = &builder;
        xmlSAXHandler& sax = *context_->sax;
        sax.startElementNs = &startElement;
        sax.endElementNs = &endElement;
        sax.characters = &characters;
        sax.ignorableWhitespace = &characters;
        sax.cdataBlock = &breaksText;
        sax.comment = &comment;
        sax.processingInstruction = &instruction;
        const bool wasEmpty = tree.getXmlTreeRoot() == nullptr;
        const size_t rootChildren = wasEmpty ? 0 : tree.getXmlTreeRoot()->getChildren().size();
        xmlDocPtr doc = finish(
            xmlCtxtReadMemory(context_, bytes, static_cast<int>(size), name, nullptr, kParseOptions | options));
        builder_ = nullptr;
        if (failure_ && doc) {
            xmlFreeDoc(doc);
            doc = nullptr;
        }
        // A document that is refused adds nothing.
        if (!doc) builder.undo(wasEmpty, rootChildren);
        if (failure_) std::rethrow_exception(failure_);
        return doc;
    }
    // Why the document was refused, and the line; empty when it was not.
    std::string error() const {
        if (!refused_.empty()) return "it names the outside file \"" + refused_ + "\", which is never read";
        const xmlError* e = context_ ? xmlCtxtGetLastError(context_) : nullptr;
        std::string text = e && e->message ? e->message : "not a well-formed document";
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }
    int line() const {
        const xmlError* e = context_ ? xmlCtxtGetLastError(context_) : nullptr;
        return e ? e->line : 0;
    }

private:
    // Inside an entity's content libxml2 calls with another context; it
    // carries ours along.
    static Reading& readingOf(void* context) {
        return *static_cast<Reading*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }
    // Runs a step of the builder; what it throws must not cross libxml2's
    // frames: it is kept, and the parse stops.
    template <class Step>
    static void build(void* context, Step step) {
        Reading& reading = readingOf(context);
        if (reading.failure_) return;
        try {
            step(*reading.builder_);
        } catch (...) {
            reading.failure_ = std::current_exception();
            xmlStopParser(reading.context_);
        }
    }
    static void startElement(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**,
                             int, int, const xmlChar**) {
        // An entity's content has no line of the document: 0.
        xmlParserCtxtPtr c = static_cast<xmlParserCtxtPtr>(context);
        const Reading& reading = readingOf(context);
        const int line = c == reading.context_ && c->input ? c->input->line : 0;
        build(context, [&](XmlTreeBuilder& b) { b.start(reinterpret_cast<const char*>(name), line); });
    }
    static void endElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        build(context, [](XmlTreeBuilder& b) { b.end(); });
    }
    static void characters(void* context, const xmlChar* chars, int length) {
        build(context, [&](XmlTreeBuilder& b) { b.text(reinterpret_cast<const char*>(chars), length); });
    }
    static void breaksText(void* context, const xmlChar*, int) {
        build(context, [](XmlTreeBuilder& b) { b.closeRun(); });
    }
    static void comment(void* context, const xmlChar*) {
        build(context, [](XmlTreeBuilder& b) { b.closeRun(); });
    }
    static void instruction(void* context, const xmlChar*, const xmlChar*) {
        build(context, [](XmlTreeBuilder& b) { b.closeRun(); });
    }

    xmlDocPtr finish(xmlDocPtr doc) {
        if (doc && !refused_.empty()) {
            xmlFreeDoc(doc);
            return nullptr;
        }
        return doc;
    }
    static xmlExternalEntityLoader& previous() {
        static xmlExternalEntityLoader loader = nullptr;
        return loader;
    }
    // Parses of other code in the process keep the library's own loader.
    static xmlParserInputPtr refuseOutside(const char* url, const char* id, xmlParserCtxtPtr context) {
        if (context && context->_private) {
            Reading* reading = static_cast<Reading*>(context->_private);
            if (reading->refused_.empty()) reading->refused_ = url ? url : (id ? id : "");
            return nullptr;
        }
        return previous() ? previous()(url, id, context) : nullptr;
    }

    MergeFreedBlocks heap_;
    xmlParserCtxtPtr context_;
    XmlTreeBuilder* builder_ = nullptr;
    std::string refused_;
    std::exception_ptr failure_;
};

// Why a document of that size is not read; empty when it may be.
std::string tooLarge(uint64_t bytes) {
    return bytes <= quenda::kDocumentLimit.bytes ? std::string() : quenda::tooLargeText(bytes, quenda::kDocumentLimit);
}

}  // namespace

XmlTree::~XmlTree() = default;

void XmlTree::loadXMLFromFile(const char* path) {
    const std::string file = CXXfs::NormalizePath(path);
    // Read here, not by libxml2: its loader for outside files refuses them all.
    std::vector<uint8_t> bytes;
    std::string why;
    const quenda::ReadResult read = CXXfs::LoadDiskFile(file.c_str(), bytes, quenda::kDocumentLimit, why);
    if (read == quenda::ReadResult::TooLarge) {
        CXDebug::Fatal((std::string(kParseError) + "\n" + file + ": " + why).c_str(), kCaption, -1);
    }
    if (read != quenda::ReadResult::Read) CXDebug::Fatal(kParseError, kCaption, -1);
    Reading reading;
    xmlDocPtr doc = reading.memory(reinterpret_cast<const char*>(bytes.data()), bytes.size(), file.c_str(), 0, *this);
    if (!doc) {
        // A document refused for what it names says so; a malformed one keeps the short message.
        const std::string why = reading.error();
        if (why.compare(0, 9, "it names ") == 0) {
            CXDebug::Fatal((std::string(kParseError) + "\n" + file + ": " + why).c_str(), kCaption, -1);
        }
        CXDebug::Fatal(kParseError, kCaption, -1);
    }
    fileName_ = file;
    xmlFreeDoc(doc);
    xmlCleanupParser();
}

bool XmlTree::loadXMLFromStream(std::stringstream& text) {
    const std::string content = text.str();
    Reading reading;
    xmlDocPtr doc =
        tooLarge(content.size()).empty() ? reading.memory(content.data(), content.size(), "noname.xml", 0, *this) : nullptr;
    if (!doc) {
        CXDebug::ShowMessage(kParseError, kCaption);
        return false;
    }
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
    error = tooLarge(bytes.size());
    if (!error.empty()) {
        line = 0;
        return false;
    }
    FirstError first;
    xmlSetStructuredErrorFunc(&first, keepFirst);
    Reading reading;
    struct Restoring {
        ~Restoring() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
    } restoring;
    xmlDocPtr doc =
        reading.memory(bytes.data(), bytes.size(), name.c_str(), XML_PARSE_NOERROR | XML_PARSE_NOWARNING, *this);
    if (!doc) {
        // An outside file refused says so; else the first error libxml2 met.
        error = reading.error();
        line = reading.line();
        if (error.compare(0, 9, "it names ") != 0 && first.seen && !first.text.empty()) {
            error = first.text;
            line = first.line;
        }
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    fileName_ = name;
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
        // A reference's children are its entity's declaration, whose siblings
        // are the other declarations: never content. libxml2 has put the
        // content of every reference in its place already.
        const bool declaration =
            n->type == XML_ENTITY_REF_NODE || n->type == XML_ENTITY_DECL || n->type == XML_DTD_NODE;
        if (!declaration) convertXMLTree(n->children);
        if (n->type == XML_ELEMENT_NODE) endNode();
    }
}

XmlNode* XmlTree::newNode(std::string name, int line) {
    const size_t kBlockNodes = 1024;
    if (blocks_.empty() || usedInBlock_ == kBlockNodes) {
        blocks_.push_back(std::make_unique<XmlNode[]>(kBlockNodes));
        usedInBlock_ = 0;
    }
    XmlNode* node = &blocks_.back()[usedInBlock_++];
    *node = XmlNode(std::move(name), line);
    return node;
}

void XmlTree::foundNode(const std::string& name, int line) {
    if (!root_) {
        root_ = newNode(name, line);
        open_.push_back(root_);
        return;
    }
    addChild(name, open_.empty() ? root_ : open_.back(), line);
}

void XmlTree::endNode() {
    if (!open_.empty()) open_.pop_back();
}

void XmlTree::addChild(std::string name, XmlNode* parent, int line) {
    XmlNode* child = newNode(std::move(name), line);
    parent->getChildren().push_back(child);
    open_.push_back(child);
}

void XmlTree::dropSince(bool wasEmpty, size_t rootChildren) {
    open_.clear();
    if (wasEmpty) {
        root_ = nullptr;
        blocks_.clear();
        usedInBlock_ = 0;
    } else if (root_ && root_->getChildren().size() > rootChildren) {
        root_->getChildren().resize(rootChildren);
    }
}

void XmlTree::freeTree(XmlNode* node) {
    if (!node) node = root_;
    if (!node) return;
    for (XmlNode* child : node->getChildren()) freeTree(child);
    node->getChildren().clear();
}
