// Where each element of a document stands in its text, so that a writer can
// replace one element and leave every other byte as it was. Comments, CDATA,
// processing instructions and the document type are passed over.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct XmlSpan {
    std::string name;
    int parent;           // index of the parent element, -1 for the root
    size_t start;         // the '<' of the start tag
    size_t contentStart;  // after the start tag's '>'
    size_t contentEnd;    // the '<' of the end tag (contentStart when empty)
    size_t end;           // after the end tag's '>'
    bool empty;           // written as <name/>
};

class XmlSpans {
public:
    // The elements of `text` in document order; false with the reason when
    // its tags do not nest.
    bool scan(const std::string& text, std::string& error);
    const std::vector<XmlSpan>& spans() const { return spans_; }
    // For a writer that moves them along with its own changes to the text.
    std::vector<XmlSpan>& edit() { return spans_; }

    // The first element of that name in document order, or -1.
    int find(const std::string& name) const;
    // The first child of element `parent` of that name, or -1.
    int child(int parent, const std::string& name) const;
    // The children of `parent` of that name, in order.
    std::vector<int> children(int parent, const std::string& name) const;
    // The element's text with the five entities read (for elements that
    // hold text only).
    std::string text(const std::string& document, int element) const;

private:
    std::vector<XmlSpan> spans_;
};
