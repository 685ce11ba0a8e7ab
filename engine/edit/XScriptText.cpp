#include "edit/XScriptText.h"

bool XScriptText::assign(const std::string& text, std::string& error) {
    XmlSpans spans;
    if (!spans.scan(text, error)) return false;
    text_ = text;
    spans_ = std::move(spans);
    return true;
}

bool XScriptText::replace(size_t at, size_t length, const std::string& with, XTextEdit& edit, std::string& error) {
    std::string next = text_;
    next.replace(at, length, with);
    XmlSpans spans;
    if (!spans.scan(next, error)) return false;
    edit.at = at;
    edit.removed = text_.substr(at, length);
    edit.inserted = with;
    text_.swap(next);
    spans_ = std::move(spans);
    return true;
}

void XScriptText::revert(const XTextEdit& edit) {
    text_.replace(edit.at, edit.inserted.size(), edit.removed);
    rescan();
}

void XScriptText::redo(const XTextEdit& edit) {
    text_.replace(edit.at, edit.removed.size(), edit.inserted);
    rescan();
}

void XScriptText::rescan() {
    // The text was one that nested before, so it does again.
    std::string error;
    spans_.scan(text_, error);
}

int XScriptText::section(const std::string& name) const { return spans().empty() ? -1 : child(0, name); }

std::vector<int> XScriptText::children(int parent, const std::string& name) const {
    std::vector<int> out;
    if (parent < 0) return out;
    const std::vector<XmlSpan>& all = spans();
    const size_t end = all[static_cast<size_t>(parent)].end;
    // An element's descendants follow it in document order.
    for (size_t i = static_cast<size_t>(parent) + 1; i < all.size() && all[i].start < end; ++i) {
        if (all[i].parent == parent && (name.empty() || all[i].name == name)) out.push_back(static_cast<int>(i));
    }
    return out;
}

int XScriptText::child(int parent, const std::string& name) const {
    if (parent < 0) return -1;
    const std::vector<XmlSpan>& all = spans();
    const size_t end = all[static_cast<size_t>(parent)].end;
    for (size_t i = static_cast<size_t>(parent) + 1; i < all.size() && all[i].start < end; ++i) {
        if (all[i].parent == parent && all[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int XScriptText::item(const std::string& sectionName, const std::string& name) const {
    for (int element : children(section(sectionName))) {
        const int named = child(element, "Name");
        if (named >= 0 && value(named) == name) return element;
    }
    return -1;
}

bool XScriptText::textOnly(int element) const {
    const size_t next = static_cast<size_t>(element) + 1;
    return next >= spans().size() || spans()[next].parent != element;
}

std::string XScriptText::indentOf(int element) const {
    const size_t start = span(element).start;
    size_t from = start;
    while (from > 0 && (text_[from - 1] == ' ' || text_[from - 1] == '\t')) --from;
    if (from > 0 && text_[from - 1] != '\n') return std::string();
    return text_.substr(from, start - from);
}

std::string XScriptText::lineIndent(int element) const {
    size_t line = text_.rfind('\n', span(element).start);
    line = line == std::string::npos ? 0 : line + 1;
    size_t blanks = line;
    while (blanks < text_.size() && (text_[blanks] == ' ' || text_[blanks] == '\t')) ++blanks;
    return text_.substr(line, blanks - line);
}

std::vector<int> XScriptText::layers() const { return children(section("Layers"), "Layer"); }

std::vector<int> XScriptText::intervals(int layer) const { return children(child(layer, "Intervals"), "Interval"); }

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
