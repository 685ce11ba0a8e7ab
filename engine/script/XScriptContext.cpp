/*
 * Turns what goes wrong during a load into entries of a problem list, for as long as a Collect
 * lives. Problems arrive two ways: directly through error, warning and missing, or from quenda's
 * reports, which the Collect hears as listener and places by the node in `current_`. Without a
 * Collect the direct calls go on to quenda's own reporting, and the bookkeeping of asked and
 * unmade names does nothing. The state is static and unguarded, shared by the whole process.
 */
#include "script/XScriptContext.h"

#include <algorithm>

#include "script/XmlNode.h"

const XmlNode* XScriptContext::current_ = nullptr;
// The innermost living Collect, or null when problems are not collected.
XScriptContext::Collect* XScriptContext::collect_ = nullptr;

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The first element in `node`'s tree whose own text holds `text`.
const XmlNode* elementHolding(const XmlNode* node, const std::string& text) {
    if (!node) return nullptr;
    // Only elements without children are compared, and the first in document order wins, so an
    // earlier element whose value merely contains the text is taken.
    if (node->getChildren().empty() && node->getValue().find(text) != std::string::npos) return node;
    for (const XmlNode* child : node->getChildren()) {
        if (const XmlNode* hit = elementHolding(child, text)) return hit;
    }
    return nullptr;
}

// `text` with file names as the show writes them: below its root.
std::string relative(std::string text, const std::string& root) {
    // An empty root would be found at every position and erase nothing, so the loop below would
    // never end.
    if (root.empty()) return text;
    // The search resumes at `at` because the erase moved the rest there: with root "shows/x/",
    // "shows/x/shaders/a.glsl" becomes "shaders/a.glsl".
    for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at)) text.erase(at, root.size());
    return text;
}

}  // namespace

// Saves the outer Collect, node and listener for the destructor to restore, so Collects must end
// in the reverse order of their making. The listener holds `this`, so the object has to stay at
// its address. `current_` starts at null, as the outer node belongs to another document.
XScriptContext::Collect::Collect(XProblemList& list, std::string file, std::string root)
    : list_(list),
      file_(std::move(file)),
      root_(std::move(root)),
      outer_(collect_),
      outerCurrent_(current_),
      before_(quenda::setReportListener([this](const quenda::Report& r) { return onReport(r); })) {
    collect_ = this;
    current_ = nullptr;
}

XScriptContext::Collect::~Collect() {
    quenda::setReportListener(std::move(before_));
    collect_ = outer_;
    current_ = outerCurrent_;
}

// Null means no element of that kind was ever asked for a field.
const std::vector<std::string>* XScriptContext::Collect::askedOf(const std::string& kind) const {
    const auto it = asked_.find(kind);
    return it == asked_.end() ? nullptr : &it->second.names;
}

void XScriptContext::Collect::add(const XmlNode* node, quenda::Severity severity, const std::string& text,
                                  bool stopsLoad, const std::string& missingField) {
    XProblem problem;
    problem.file = file_;
    problem.line = node ? node->getLine() : 0;
    problem.severity = severity;
    problem.text = text;
    problem.stopsLoad = stopsLoad;
    problem.missingField = missingField;
    list_.add(std::move(problem));
}

bool XScriptContext::Collect::onReport(const quenda::Report& r) {
    if (!r.file.empty()) {
        // The reporter knows where: another file of the show (a shader, say).
        list_.add(relative(r.file, root_), r.line, r.severity, relative(r.text, root_));
        return true;
    }
    const XmlNode* at = current_;
    std::string said = relative(r.text, root_);
    const std::string differs = "\" differs in letter case from the file \"";
    const size_t caseAt = said.find(differs);
    if (r.tag == "XFS" && !said.empty() && said[0] == '"' && caseAt != std::string::npos) {
        // A file found in another letter case: it plays, but the author
        // should write the name as the file has it.
        const size_t from = caseAt + differs.size();
        // In "A.PNG" differs in letter case from the file "a.png", caseAt is 6, the closing quote,
        // so `written` takes the 5 characters from 1 and `found` runs from `from` to the next
        // quote.
        const std::string written = said.substr(1, caseAt - 1), found = said.substr(from, said.find('"', from) - from);
        add(at, quenda::Severity::Warning,
            quoted(written) + " is not there in that letter case; did you mean " + quoted(found) + "?", false);
        return true;
    }
    // A value that is no number or colour is put at its own element.
    const size_t quote = r.text.find('"', 1);
    // Comparing with `quote` makes sure the phrase follows the quoted value directly: for "12x" is
    // not a number, both are 4. The untouched r.text is searched, since the element still holds
    // its value with the root in it.
    if (r.tag == "SCRIPT" && !r.text.empty() && r.text[0] == '"' && quote != std::string::npos &&
        (r.text.find("\" is not a number") == quote || r.text.find("\" is no colour") == quote)) {
        if (const XmlNode* element = elementHolding(at, r.text.substr(1, quote - 1))) {
            said = "<" + element->getName() + ">: " + said;
            at = element;
        }
    }
    // Reports from elsewhere keep their tag as a prefix; those tagged SCRIPT need none.
    add(at, r.severity, r.tag == "SCRIPT" ? said : r.tag + ": " + said, false);
    return true;
}

void XScriptContext::error(const XmlNode* node, const std::string& text, bool stopsLoad) {
    if (collect_) {
        collect_->add(node ? node : current_, quenda::Severity::Error, text, stopsLoad);
    } else {
        quenda::report("SCRIPT", text);
    }
}

// The field's name is stored with the problem so that forgetMissing can take it back later.
void XScriptContext::missing(const XmlNode* node, const std::string& field, const std::string& text) {
    if (!collect_) {
        quenda::report("SCRIPT", text);
        return;
    }
    collect_->add(node ? node : current_, quenda::Severity::Error, text, false, field);
}

// The match is by the node's line, so it must be the node the absence was told at, or one on the
// same line.
void XScriptContext::forgetMissing(const XmlNode* node, const std::string& field) {
    if (collect_ && node) collect_->list_.forgetMissing(collect_->file_, node->getLine(), field);
}

void XScriptContext::warning(const XmlNode* node, const std::string& text) {
    if (collect_) {
        collect_->add(node ? node : current_, quenda::Severity::Warning, text, false);
    } else {
        quenda::warn("SCRIPT", text);
    }
}

void XScriptContext::asked(const XmlNode* parent, const std::string& name) {
    if (!collect_ || !parent) return;
    Collect& c = *collect_;
    // An element counts once for a run of questions about it; with questions to A, B and A again,
    // A counts twice.
    if (parent != c.lastAsked_) {
        c.lastAsked_ = parent;
        if (!c.lastKindAsked_ || parent->getName() != c.lastKind_) {
            c.lastKind_ = parent->getName();
            // This pointer is kept across later insertions, so `asked_` has to be a container
            // whose values stay put as it grows.
            c.lastKindAsked_ = &c.asked_[parent->getName()];
        }
        ++c.lastKindAsked_->elements;
    }
    // Past the limit nothing more is learned for this kind, which spares the search through
    // `names` on every later question.
    if (c.lastKindAsked_->elements > Collect::kElementsToLearnFrom) return;
    std::vector<std::string>& names = c.lastKindAsked_->names;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// Remembers a name whose object was not created, so that later readers can ask unmade() about it;
// an empty name could not be told apart and is dropped.
void XScriptContext::noteUnmade(const std::string& name) {
    if (collect_ && !name.empty()) collect_->unmade_.push_back(name);
}

bool XScriptContext::unmade(const std::string& name) {
    return collect_ && std::find(collect_->unmade_.begin(), collect_->unmade_.end(), name) != collect_->unmade_.end();
}
