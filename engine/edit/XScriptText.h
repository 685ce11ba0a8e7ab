// The text of a script as its author wrote it, with where each element
// stands, so that an edit replaces only the bytes it means to and every
// other byte stays as it was. Elements are found by what they are (a layer
// by its place, an item by its name), never by an index kept across edits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "script/XmlSpans.h"

// One replacement in the text: at `at`, `removed` was taken out and
// `inserted` put in. Swapping the two undoes it.
struct XTextEdit {
    size_t at = 0;
    std::string removed;
    std::string inserted;
};

class XScriptText {
public:
    // False with the reason when the tags do not nest.
    bool assign(const std::string& text, std::string& error);
    const std::string& text() const { return text_; }
    // Counts the changes to the text, for views that keep what they read.
    uint64_t revision() const { return revision_; }
    const std::vector<XmlSpan>& spans() const { return spans_.spans(); }
    const XmlSpan& span(int element) const { return spans_.spans()[static_cast<size_t>(element)]; }
    // The element's whole text, tags included, as it stands in the text.
    std::string_view elementText(int element) const {
        const XmlSpan& at = span(element);
        return std::string_view(text_).substr(at.start, at.end - at.start);
    }
    // A hash of that text, for views that read an element again only when it changed.
    uint64_t elementHash(int element) const { return std::hash<std::string_view>()(elementText(element)); }

    // Replaces `length` bytes at `at`; false with the reason when the text
    // that results does not nest (then nothing changed).
    bool replace(size_t at, size_t length, const std::string& with, XTextEdit& edit, std::string& error);
    // Puts an edit back the other way round.
    void revert(const XTextEdit& edit);
    // Does an edit again after a revert.
    void redo(const XTextEdit& edit);

    // The root's first child of that name (a section), or -1.
    int section(const std::string& name) const;
    // The direct children of `parent`, all of them or those of one name.
    std::vector<int> children(int parent, const std::string& name = std::string()) const;
    int child(int parent, const std::string& name) const;
    // The item of a section whose Name child says `name`; the first one, as
    // the loader's lookups take the first; -1 when there is none.
    int item(const std::string& section, const std::string& name) const;
    // The element's text, entities read.
    std::string value(int element) const { return spans_.text(text_, element); }
    // True when the element holds no element.
    bool textOnly(int element) const;
    // The blanks before the element on its line (empty when something else
    // stands there).
    std::string indentOf(int element) const;
    // The blanks that start the line the element starts on.
    std::string lineIndent(int element) const;

    // The Layer elements in the order they are written, and the Interval
    // elements of one.
    std::vector<int> layers() const;
    std::vector<int> intervals(int layer) const;

    // Text as it may stand between tags.
    static std::string escaped(const std::string& text);

private:
    void rescan();
    // Makes a replacement that leaves every tag as it was by moving the
    // elements after it; false (nothing done) for one that does not.
    bool shift(size_t at, size_t length, const std::string& with);
    // Makes a replacement of whole elements within one element's content
    // (what the editing operations make: an element put in, taken out or
    // written anew) by finding the elements of the new text alone and
    // moving those after it; false (nothing done) for any other.
    bool splice(size_t at, size_t length, const std::string& with);
    // The index of the element that follows `element` and its descendants.
    size_t nextSibling(size_t element) const;

    std::string text_;
    XmlSpans spans_;
    uint64_t revision_ = 0;
};
