/*
 * Keeps a script's text and the spans of its elements in step while the text is edited. A
 * replacement first goes to shift(), which only moves offsets; when tags are involved the whole
 * text is scanned again. Undo and redo take the same two routes with the parts of an XTextEdit
 * swapped. Lookups walk the spans in document order and answer with indexes, or -1 for nothing
 * found, which the child lookups accept as a parent so that calls can be chained. A new scan may
 * number the elements differently, so look an index up again after an edit.
 */
#include "edit/XScriptText.h"

#include <algorithm>

bool XScriptText::assign(const std::string& text, std::string& error) {
    XmlSpans spans;
    // Scanned into a local first, so a text that does not nest leaves the old text, spans and
    // revision standing.
    if (!spans.scan(text, error)) return false;
    text_ = text;
    spans_ = std::move(spans);
    ++revision_;
    return true;
}

namespace {

bool markup(const std::string& text, size_t at, size_t length) {
    const size_t end = std::min(text.size(), at + length);
    for (size_t i = at; i < end; ++i) {
        if (text[i] == '<' || text[i] == '>') return true;
    }
    return false;
}

}  // namespace

bool XScriptText::shift(size_t at, size_t length, const std::string& with) {
    // Text within an element's text, with no tag taken out or put in: the
    // elements stay as they are, those after it move.
    if (markup(text_, at, length) || markup(with, 0, with.size())) return false;
    // In A holding "12" from 3 to 5 and closing at 9, with B starting at 9, putting "345" over the
    // "12" gives delta 1: A's content start stays at 3, its content end becomes 6, its end 10 and
    // B's start 10.
    const size_t end = at + length;
    // Signed, since a shorter replacement moves offsets back.
    const auto delta = static_cast<long long>(with.size()) - static_cast<long long>(length);
    auto moved = [delta](size_t p) { return static_cast<size_t>(static_cast<long long>(p) + delta); };
    for (XmlSpan& span : spans_.edit()) {
        if (span.start > at) span.start = moved(span.start);
        if (span.contentStart > at) span.contentStart = moved(span.contentStart);
        if (span.contentEnd >= end) span.contentEnd = moved(span.contentEnd);
        if (span.end >= end) span.end = moved(span.end);
    }
    text_.replace(at, length, with);
    ++revision_;
    return true;
}

bool XScriptText::replace(size_t at, size_t length, const std::string& with, XTextEdit& edit, std::string& error) {
    // Copied before shift(), which overwrites these bytes when it succeeds.
    std::string removed = text_.substr(at, length);
    if (shift(at, length, with)) {
        edit.at = at;
        edit.removed = std::move(removed);
        edit.inserted = with;
        return true;
    }
    // Tags are touched, so the result is built and scanned aside; the members change only once it
    // is known to nest.
    std::string next = text_;
    next.replace(at, length, with);
    XmlSpans spans;
    if (!spans.scan(next, error)) return false;
    edit.at = at;
    edit.removed = text_.substr(at, length);
    edit.inserted = with;
    text_.swap(next);
    spans_ = std::move(spans);
    ++revision_;
    return true;
}

// The offset holds for the text as it was just after this edit, so a run of edits has to be
// reverted newest first.
void XScriptText::revert(const XTextEdit& edit) {
    if (shift(edit.at, edit.inserted.size(), edit.removed)) return;
    text_.replace(edit.at, edit.inserted.size(), edit.removed);
    rescan();
}

void XScriptText::redo(const XTextEdit& edit) {
    if (shift(edit.at, edit.removed.size(), edit.inserted)) return;
    text_.replace(edit.at, edit.removed.size(), edit.inserted);
    rescan();
}

void XScriptText::rescan() {
    ++revision_;
    // The text was one that nested before, so it does again.
    std::string error;
    spans_.scan(text_, error);
}

// The root is element 0.
int XScriptText::section(const std::string& name) const { return spans().empty() ? -1 : child(0, name); }

size_t XScriptText::nextSibling(size_t element) const {
    // An element's descendants follow it in document order: the next
    // element that starts after its end is the next one of its parent's.
    const std::vector<XmlSpan>& all = spans();
    const size_t end = all[element].end;
    // Binary search works because starts rise in document order. An element that starts exactly at
    // the end, with nothing between, counts as the next one.
    const auto after = std::lower_bound(all.begin() + static_cast<long>(element) + 1, all.end(), end,
                                        [](const XmlSpan& span, size_t at) { return span.start < at; });
    return static_cast<size_t>(after - all.begin());
}

std::vector<int> XScriptText::children(int parent, const std::string& name) const {
    std::vector<int> out;
    if (parent < 0) return out;
    const std::vector<XmlSpan>& all = spans();
    const size_t end = all[static_cast<size_t>(parent)].end;
    // Stepping by sibling skips grandchildren; the walk stops at the first element starting at or
    // past the parent's end.
    for (size_t i = static_cast<size_t>(parent) + 1; i < all.size() && all[i].start < end; i = nextSibling(i)) {
        if (name.empty() || all[i].name == name) out.push_back(static_cast<int>(i));
    }
    return out;
}

int XScriptText::child(int parent, const std::string& name) const {
    if (parent < 0) return -1;
    const std::vector<XmlSpan>& all = spans();
    const size_t end = all[static_cast<size_t>(parent)].end;
    for (size_t i = static_cast<size_t>(parent) + 1; i < all.size() && all[i].start < end; i = nextSibling(i)) {
        if (all[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int XScriptText::item(const std::string& sectionName, const std::string& name) const {
    for (int element : children(section(sectionName))) {
        // An item without a Name child is passed over, even when the name asked for is empty.
        const int named = child(element, "Name");
        if (named >= 0 && value(named) == name) return element;
    }
    return -1;
}

// In document order a first child comes directly after its parent, so looking at one neighbour is
// enough.
bool XScriptText::textOnly(int element) const {
    const size_t next = static_cast<size_t>(element) + 1;
    return next >= spans().size() || spans()[next].parent != element;
}

std::string XScriptText::indentOf(int element) const {
    const size_t start = span(element).start;
    size_t from = start;
    while (from > 0 && (text_[from - 1] == ' ' || text_[from - 1] == '\t')) --from;
    // The start of the text counts as the start of a line.
    if (from > 0 && text_[from - 1] != '\n') return std::string();
    return text_.substr(from, start - from);
}

// Unlike indentOf(), this answers for an element that shares its line: for B written after A on a
// line indented by one tab, indentOf() is empty and this is the tab.
std::string XScriptText::lineIndent(int element) const {
    size_t line = text_.rfind('\n', span(element).start);
    line = line == std::string::npos ? 0 : line + 1;
    size_t blanks = line;
    while (blanks < text_.size() && (text_[blanks] == ' ' || text_[blanks] == '\t')) ++blanks;
    return text_.substr(line, blanks - line);
}

std::vector<int> XScriptText::layers() const { return children(section("Layers"), "Layer"); }

std::vector<int> XScriptText::intervals(int layer) const { return children(child(layer, "Intervals"), "Interval"); }

// Takes plain text: input that is already escaped gets its ampersands escaped a second time. The
// result holds no angle brackets, so shift() does not turn it down as markup.
std::string XScriptText::escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}
