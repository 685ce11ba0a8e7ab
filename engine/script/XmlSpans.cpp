/*
 * Locates elements by their offsets in the raw text, without building a tree. scan goes from one
 * '<' to the next with a stack of open elements, and fills a span in two steps: the start tag
 * gives its parent and content start, the end tag its content end and end. The lookups then search
 * that flat list. The offsets hold only for the text that was scanned, unless a writer moves them
 * through edit.
 */
#include "script/XmlSpans.h"

#include <cstring>

namespace {

bool nameChar(char c) { return c && !std::strchr(" \t\r\n/>", c); }

// The end of what starts at `at` and ends with `close`, or npos.
size_t after(const std::string& text, size_t at, const char* close) {
    const size_t found = text.find(close, at);
    return found == std::string::npos ? found : found + std::strlen(close);
}

}  // namespace

bool XmlSpans::scan(const std::string& text, std::string& error) {
    spans_.clear();
    std::vector<int> open;
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        size_t next = std::string::npos;
        // The longer openings are tested first, because "<!" also begins a comment and a CDATA
        // section. Skipping these whole keeps a '<' inside them from being taken for a tag.
        if (text.compare(at, 4, "<!--") == 0) {
            next = after(text, at + 4, "-->");
        } else if (text.compare(at, 9, "<![CDATA[") == 0) {
            next = after(text, at + 9, "]]>");
        } else if (text.compare(at, 2, "<?") == 0) {
            next = after(text, at + 2, "?>");
        } else if (text.compare(at, 2, "<!") == 0) {
            next = after(text, at + 2, ">");
        } else if (text.compare(at, 2, "</") == 0) {
            next = after(text, at + 2, ">");
            size_t n = at + 2;
            while (n < text.size() && nameChar(text[n])) ++n;
            const std::string name = text.substr(at + 2, n - at - 2);
            // An end tag may close only the innermost open element, so crossed tags such as a, b,
            // /a are refused here.
            if (open.empty() || spans_[static_cast<size_t>(open.back())].name != name) {
                error = "the end tag </" + name + "> closes no open element of that name";
                return false;
            }
            XmlSpan& span = spans_[static_cast<size_t>(open.back())];
            span.contentEnd = at;
            span.end = next;
            open.pop_back();
        } else {
            // A start tag: its name, then attributes up to '>' outside quotes.
            size_t n = at + 1;
            while (n < text.size() && nameChar(text[n])) ++n;
            XmlSpan span{text.substr(at + 1, n - at - 1), open.empty() ? -1 : open.back(), at, 0, 0, 0, false};
            char quote = 0;
            for (; n < text.size(); ++n) {
                // Inside quotes only the same quote character ends the value, so a '>' or the
                // other kind of quote in an attribute does not end the tag.
                if (quote) {
                    if (text[n] == quote) quote = 0;
                } else if (text[n] == '"' || text[n] == '\'') {
                    quote = text[n];
                } else if (text[n] == '>') {
                    break;
                }
            }
            if (n >= text.size()) break;
            span.empty = text[n - 1] == '/';
            // In "<a>hi</a>" the content starts at 3; the end tag later sets contentEnd to 5 and
            // end to 9. An empty element is complete here and is not put on the stack.
            span.contentStart = span.contentEnd = n + 1;
            span.end = span.empty ? n + 1 : 0;
            spans_.push_back(span);
            // The stack holds indices, not pointers, since spans_ may move its elements as it
            // grows.
            if (!span.empty) open.push_back(static_cast<int>(spans_.size()) - 1);
            next = n + 1;
        }
        if (next == std::string::npos) break;
        at = next;
    }
    if (!open.empty() || spans_.empty()) {
        error = spans_.empty() ? "there is no element"
                               : "<" + spans_[static_cast<size_t>(open.back())].name + "> is not closed";
        return false;
    }
    return true;
}

int XmlSpans::find(const std::string& name) const {
    for (size_t i = 0; i < spans_.size(); ++i) {
        if (spans_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// A parent of -1 finds the root, as that is the parent index scan gives it.
int XmlSpans::child(int parent, const std::string& name) const {
    const std::vector<int> all = children(parent, name);
    return all.empty() ? -1 : all.front();
}

std::vector<int> XmlSpans::children(int parent, const std::string& name) const {
    std::vector<int> out;
    for (size_t i = 0; i < spans_.size(); ++i) {
        if (spans_[i].parent == parent && spans_[i].name == name) out.push_back(static_cast<int>(i));
    }
    return out;
}

// The element must be a valid index: the -1 of a failed find has to be caught by the caller.
std::string XmlSpans::text(const std::string& document, int element) const {
    const XmlSpan& span = spans_[static_cast<size_t>(element)];
    const std::string raw = document.substr(span.contentStart, span.contentEnd - span.contentStart);
    static const struct {
        const char* entity;
        char c;
    } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    for (size_t i = 0; i < raw.size();) {
        bool read = false;
        // One pass, with each entity's result never read again: "&amp;lt;" gives "&lt;", not "<".
        // An '&' that starts none of the five is copied as it stands.
        for (const auto& e : kEntities) {
            if (raw.compare(i, std::strlen(e.entity), e.entity) == 0) {
                out += e.c;
                i += std::strlen(e.entity);
                read = true;
                break;
            }
        }
        if (!read) out += raw[i++];
    }
    return out;
}
