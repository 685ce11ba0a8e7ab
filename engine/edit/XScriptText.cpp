#include "edit/XScriptText.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

namespace {

// The elements of a piece of text that must hold whole elements and text
// only, at their places in that text; false when it does not.
bool fragmentSpans(const std::string& fragment, std::vector<XmlSpan>& out) {
    static const std::string kOpen = "<f>";
    XmlSpans spans;
    std::string error;
    if (!spans.scan(kOpen + fragment + "</f>", error)) return false;
    out.assign(spans.spans().begin() + 1, spans.spans().end());
    for (XmlSpan& span : out) {
        span.start -= kOpen.size();
        span.contentStart -= kOpen.size();
        span.contentEnd -= kOpen.size();
        span.end -= kOpen.size();
        --span.parent;  // -1: the piece's own level
    }
    return true;
}

// True when `at` lies in text between `from` and it, not inside a comment,
// a CDATA section or an instruction that starts there; `from` lies in text.
bool inText(const std::string& text, size_t from, size_t at) {
    for (size_t p = text.find('<', from); p != std::string::npos && p < at; p = text.find('<', p)) {
        const char* close = text.compare(p, 4, "<!--") == 0        ? "-->"
                            : text.compare(p, 9, "<![CDATA[") == 0 ? "]]>"
                            : text.compare(p, 2, "<?") == 0        ? "?>"
                                                                   : ">";
        const size_t end = text.find(close, p + 1);
        if (end == std::string::npos || end + std::strlen(close) > at) return false;
        p = end + std::strlen(close);
    }
    return true;
}

}  // namespace

bool XScriptText::splice(size_t at, size_t length, const std::string& with) {
    std::vector<XmlSpan>& all = spans_.edit();
    const size_t end = at + length;
    // The innermost element whose content holds the whole range.
    int owner = -1;
    for (size_t i = 0; i < all.size() && all[i].start < at + 1; ++i) {
        if (!all[i].empty && all[i].contentStart <= at && end <= all[i].contentEnd) owner = static_cast<int>(i);
    }
    if (owner < 0) return false;
    // Its children are each wholly in the range or wholly out of it, and
    // the range starts in its text.
    const size_t none = all.size();
    size_t first = none, last = none;  // the elements taken out: [first, last)
    size_t before = all[static_cast<size_t>(owner)].contentStart;
    size_t after = static_cast<size_t>(owner) + 1;  // past the children that end before the range
    for (size_t c = static_cast<size_t>(owner) + 1; c < all.size() && all[c].start < all[owner].contentEnd;
         c = nextSibling(c)) {
        const bool inside = all[c].start >= at && all[c].end <= end;
        if (!inside && all[c].end > at && all[c].start < end) return false;
        if (all[c].end <= at) {
            before = all[c].end;
            after = nextSibling(c);
        }
        if (inside) {
            if (first == none) first = c;
            last = nextSibling(c);
        }
    }
    // Nothing taken out: the new elements go after those that end before it.
    if (first == none) first = last = after;
    if (!inText(text_, before, at)) return false;
    std::vector<XmlSpan> removed, added;
    if (!fragmentSpans(text_.substr(at, length), removed) || removed.size() != last - first ||
        !fragmentSpans(with, added)) {
        return false;
    }
    const auto delta = static_cast<long long>(with.size()) - static_cast<long long>(length);
    const auto moved = [delta](size_t p) { return static_cast<size_t>(static_cast<long long>(p) + delta); };
    const long long count = static_cast<long long>(added.size()) - static_cast<long long>(removed.size());
    // The owner and those that hold it end later; the elements after the
    // range move, and so do the places of their parents that follow it.
    for (int a = owner; a >= 0; a = all[static_cast<size_t>(a)].parent) {
        all[static_cast<size_t>(a)].contentEnd = moved(all[static_cast<size_t>(a)].contentEnd);
        all[static_cast<size_t>(a)].end = moved(all[static_cast<size_t>(a)].end);
    }
    for (size_t i = last; i < all.size(); ++i) {
        XmlSpan& span = all[i];
        span.start = moved(span.start);
        span.contentStart = moved(span.contentStart);
        span.contentEnd = moved(span.contentEnd);
        span.end = moved(span.end);
        if (span.parent >= static_cast<int>(last)) span.parent = static_cast<int>(span.parent + count);
    }
    for (XmlSpan& span : added) {
        span.start += at;
        span.contentStart += at;
        span.contentEnd += at;
        span.end += at;
        span.parent = span.parent < 0 ? owner : span.parent + static_cast<int>(first);
    }
    all.erase(all.begin() + static_cast<long>(first), all.begin() + static_cast<long>(last));
    all.insert(all.begin() + static_cast<long>(first), std::make_move_iterator(added.begin()),
               std::make_move_iterator(added.end()));
    text_.replace(at, length, with);
    ++revision_;
    return true;
}

bool XScriptText::replace(size_t at, size_t length, const std::string& with, XTextEdit& edit, std::string& error) {
    std::string removed = text_.substr(at, length);
    if (shift(at, length, with) || splice(at, length, with)) {
        edit.at = at;
        edit.removed = std::move(removed);
        edit.inserted = with;
        return true;
    }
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

void XScriptText::revert(const XTextEdit& edit) {
    if (shift(edit.at, edit.inserted.size(), edit.removed) || splice(edit.at, edit.inserted.size(), edit.removed)) {
        return;
    }
    text_.replace(edit.at, edit.inserted.size(), edit.removed);
    rescan();
}

void XScriptText::redo(const XTextEdit& edit) {
    if (shift(edit.at, edit.removed.size(), edit.inserted) || splice(edit.at, edit.removed.size(), edit.inserted)) {
        return;
    }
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
