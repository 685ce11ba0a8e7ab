/*
 * Edits a show script as text: an operation looks up elements by index, name or path and turns the
 * change into replacements on script_, so the text around them stays as written. The replacements
 * go through replace(), which records them in pending_; run() brackets an operation so that it
 * succeeds whole or is reverted, and the outermost endStep() makes one undo step of what is
 * pending. Element indices are positions in the script's list of spans and can go stale with a
 * replacement, so operations look elements up again after one or work from the end of the text
 * back. Failures come back as false or -1 with a message in `error`.
 */
#include "edit/XEditModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "script/XFileReplace.h"
#include "script/XUtil.h"
#include "values/XKeyCurve.h"

namespace {

// The elements whose text names a resource: an effect's Resource, and the
// resources that modifiers and other resources bind by name.
const char* const kResourceFields[] = {"Resource",  "Object",    "Texture", "Texture1", "Texture2",
                                       "Texture1D", "Texture2D", "Light",   "Path",     "Atractor"};

// The match is exact, case included. referencesTo sees a binding only through this list, so an
// element that binds a resource under another name is neither renamed by renameResource nor
// counted by deleteResource.
bool isResourceField(const std::string& name) {
    for (const char* field : kResourceFields) {
        if (name == field) return true;
    }
    return false;
}

// Names a layer in messages by the index the caller gave, from 0, not by its Order.
std::string layerName(int layer) { return "layer " + std::to_string(layer); }

}  // namespace

// Gives the shortest text that reads back as the same float: precision grows until strtof returns
// the value. 0.1f stops at one digit as 0.1. Nine significant digits are enough for a finite
// float; a NaN equals nothing, so it simply runs to the last try.
std::string XEditModel::number(float value) {
    char text[32];
    // Enough digits for the whole part, so that 40 is not written 4e+01.
    const double size = std::fabs(static_cast<double>(value));
    // Counts the digits before the decimal point: for 40, log10 is 1.6, floored to 1, plus 1 gives
    // 2. Values below 1, zero included, and non-finite ones take 1, because their logarithm could
    // not be used or cast to int.
    const int whole = size >= 1 && std::isfinite(size) ? static_cast<int>(std::floor(std::log10(size))) + 1 : 1;
    // The start is capped at 9 so that the loop runs at least once and fills `text`; 1e10 has 11
    // whole digits and would otherwise skip it.
    for (int digits = std::min(whole, 9); digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

// A text that script_ refuses leaves saved_ and the history as they were. Success also drops a
// step still open: an endStep() that arrives later finds depth_ at 0 and does nothing.
bool XEditModel::open(const std::string& text, std::string& error) {
    if (!script_.assign(text, error)) return false;
    saved_ = text;
    pending_.clear();
    depth_ = 0;
    undo_.clear();
    redo_.clear();
    return true;
}

// An index out of range gives an empty list. An interval without Start, End or Effect keeps the
// default of XIntervalText for it and is still listed, so positions here match the indices that
// findInterval takes.
std::vector<XIntervalText> XEditModel::intervals(int layer) const {
    std::vector<XIntervalText> out;
    const std::vector<int> layers = script_.layers();
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return out;
    for (int element : script_.intervals(layers[static_cast<size_t>(layer)])) {
        XIntervalText interval;
        const int start = script_.child(element, "Start");
        const int end = script_.child(element, "End");
        const int effect = script_.child(element, "Effect");
        // As the loader reads them.
        if (start >= 0) interval.start = static_cast<float>(std::atof(script_.value(start).c_str()));
        if (end >= 0) interval.end = static_cast<float>(std::atof(script_.value(end).c_str()));
        if (effect >= 0) interval.effect = script_.value(effect);
        out.push_back(interval);
    }
    return out;
}

// Gives one entry for each child of Points, in text order, so entry i belongs to child i; setKey
// and addKey count on that. An unknown curve, or one without keys, gives an empty list and its
// message is dropped.
std::vector<XCurveKey> XEditModel::keys(const std::string& curve) const {
    std::vector<XCurveKey> out;
    std::string error;
    const int points = findPoints(curve, error);
    if (points < 0) return out;
    for (int point : script_.children(points)) {
        XCurveKey key;
        XUtil::parseVector2(script_.value(point), &key.x, &key.y);
        out.push_back(key);
    }
    return out;
}

// --- the edits every operation is made of

void XEditModel::beginStep() { ++depth_; }

// Steps nest, and only the outermost end commits. A beginStep(), two setKey() calls and an
// endStep() take depth_ through 1, 2, 1, 2, 1, 0 and leave a single undo step. An endStep() too
// many is ignored.
void XEditModel::endStep() {
    if (depth_ > 0 && --depth_ == 0) commit();
}

// With nothing pending there is no step, so an operation that failed or changed nothing keeps the
// redo list. A real step clears it, since the edits in there were made to a text that has now gone
// another way.
void XEditModel::commit() {
    if (pending_.empty()) return;
    undo_.push_back(std::move(pending_));
    // A vector that was moved from has no guaranteed content, so it is emptied explicitly before
    // the next step collects in it.
    pending_.clear();
    redo_.clear();
    if (stepMade_) stepMade_();
}

// Refused while a step is open, as the pending edits lie on top of the last finished step and
// would have to go first.
bool XEditModel::undo() {
    if (depth_ > 0 || undo_.empty()) return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    // Last edit first: the position in an edit refers to the text as the edits before it left it.
    for (auto edit = step.rbegin(); edit != step.rend(); ++edit) script_.revert(*edit);
    redo_.push_back(std::move(step));
    return true;
}

// The mirror of undo: the edits run in their first order, and the rest of redo_ is kept so that
// several steps can be redone in a row. Neither of the two calls stepMade_.
bool XEditModel::redo() {
    if (depth_ > 0 || redo_.empty()) return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    for (const XTextEdit& edit : step) script_.redo(edit);
    undo_.push_back(std::move(step));
    return true;
}

// Operations change the text through here, so that the edit is recorded for run() and undo(). A
// refused replacement records nothing. After a successful one, spans and offsets taken earlier may
// no longer fit the text.
bool XEditModel::replace(size_t at, size_t length, const std::string& with, std::string& error) {
    XTextEdit edit;
    if (!script_.replace(at, length, with, edit, error)) return false;
    pending_.push_back(std::move(edit));
    return true;
}

// Runs an operation as all or nothing. Only the edits made since `mark` are taken back: with three
// pending from an enclosing step and two more from a body that fails, the two are reverted and the
// three stay.
bool XEditModel::run(const std::function<bool()>& body) {
    const size_t mark = pending_.size();
    beginStep();
    const bool done = body();
    if (!done) {
        while (pending_.size() > mark) {
            script_.revert(pending_.back());
            pending_.pop_back();
        }
    }
    // Reached on failure too, so that depth_ stays balanced; what the failed body added is gone
    // from pending_ by then.
    endStep();
    return done;
}

// Takes the plain value and escapes it here, so callers must not escape it first. An element with
// child elements is refused, because writing a value would wipe them out.
bool XEditModel::replaceContent(int element, const std::string& value, std::string& error) {
    const XmlSpan& span = script_.span(element);
    if (!script_.textOnly(element)) {
        error = "<" + span.name + "> holds elements, not a value";
        return false;
    }
    const std::string text = XScriptText::escaped(value);
    // A self-closing tag has no content to replace, so the whole element is written anew with an
    // opening and a closing tag.
    if (span.empty)
        return replace(span.start, span.end - span.start, "<" + span.name + ">" + text + "</" + span.name + ">", error);
    // A value that is already there counts as success without an edit, which keeps empty steps out
    // of the undo list.
    if (script_.text().compare(span.contentStart, span.contentEnd - span.contentStart, text) == 0) return true;
    return replace(span.contentStart, span.contentEnd - span.contentStart, text, error);
}

// Takes the first indentation found below the root as one level, so that new elements match the
// script's own style; a script without indentation gets tabs. Index 0 is the root and is skipped.
std::string XEditModel::indentUnit() const {
    for (size_t i = 1; i < script_.spans().size(); ++i) {
        const std::string indent = script_.indentOf(static_cast<int>(i));
        if (!indent.empty()) return indent;
    }
    return "\t";
}

// Adds `element` as the last child, laid out like its surroundings. The text should carry only its
// own inner indentation and no line break at the end; the indentation of the place is added here.
bool XEditModel::appendChild(int parent, const std::string& element, std::string& error) {
    const std::vector<int> siblings = script_.children(parent);
    const std::string& text = script_.text();
    // Indents the lines after the first; the first one is placed by the caller, which writes the
    // line break and indentation before it.
    auto indented = [](const std::string& lines, const std::string& indent) {
        std::string out;
        for (char c : lines) {
            out += c;
            if (c == '\n') out += indent;
        }
        return out;
    };
    if (!siblings.empty()) {
        const int last = siblings.back();
        const size_t at = script_.span(last).end;
        const std::string indent = script_.indentOf(last);
        // An empty indentation can mean a sibling at the very start of a line or one that follows
        // other text on it. Only in the second case does the new element join the same line.
        const bool ownLine =
            !indent.empty() || script_.span(last).start == 0 || text[script_.span(last).start - 1] == '\n';
        if (!ownLine) return replace(at, 0, element, error);
        return replace(at, 0, "\n" + indent + indented(element, indent), error);
    }
    // Without child elements there is no sibling to copy, so the depth is the parent's line plus
    // one unit. What stood between the tags is replaced, and the closing tag gets a line of its
    // own at the parent's depth.
    const XmlSpan& span = script_.span(parent);
    const std::string outer = script_.lineIndent(parent);
    const std::string inner = outer + indentUnit();
    const std::string body = "\n" + inner + indented(element, inner) + "\n" + outer;
    if (span.empty) {
        return replace(span.start, span.end - span.start, "<" + span.name + ">" + body + "</" + span.name + ">", error);
    }
    return replace(span.contentStart, span.contentEnd - span.contentStart, body, error);
}

// An element alone on its lines goes with its indentation and line break, so no blank line stays
// behind. Where it shares a line, only the element itself goes and the spaces around it remain.
bool XEditModel::removeElement(int element, std::string& error) {
    const XmlSpan& span = script_.span(element);
    const std::string& text = script_.text();
    size_t from = span.start;
    size_t to = span.end;
    while (from > 0 && (text[from - 1] == ' ' || text[from - 1] == '\t')) --from;
    size_t after = to;
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t' || text[after] == '\r')) ++after;
    // Looks only before the start and after the end, so an element that spans several lines
    // qualifies too. The start and the end of the text count as line ends.
    const bool aloneOnLine = (from == 0 || text[from - 1] == '\n') && (after == text.size() || text[after] == '\n');
    if (aloneOnLine) {
        to = after < text.size() ? after + 1 : after;
    } else {
        from = span.start;
    }
    return replace(from, to - from, "", error);
}

// --- finding what an operation works on

int XEditModel::findLayer(int layer, std::string& error) const {
    const std::vector<int> layers = script_.layers();
    if (layer < 0 || layer >= static_cast<int>(layers.size())) {
        error = "there is no " + layerName(layer);
        return -1;
    }
    return layers[static_cast<size_t>(layer)];
}

// An unknown layer is reported by findLayer before the interval is looked at, so the message names
// the part that is really wrong.
int XEditModel::findInterval(int layer, int interval, std::string& error) const {
    const int element = findLayer(layer, error);
    if (element < 0) return -1;
    const std::vector<int> intervals = script_.intervals(element);
    if (interval < 0 || interval >= static_cast<int>(intervals.size())) {
        error = layerName(layer) + " has no interval " + std::to_string(interval);
        return -1;
    }
    return intervals[static_cast<size_t>(interval)];
}

// Checks in turn that the curve exists, that its kind has keys and that it has Points, with a
// message for each. A caller that gets an index can therefore rely on all three.
int XEditModel::findPoints(const std::string& curve, std::string& error) const {
    const int element = script_.item("Curves", curve);
    if (element < 0) {
        error = "there is no curve \"" + curve + "\"";
        return -1;
    }
    if (!XKeyCurve::isKind(script_.span(element).name)) {
        error = "the curve \"" + curve + "\" is an " + script_.span(element).name + ", which has no keys";
        return -1;
    }
    const int points = script_.child(element, "Points");
    if (points < 0) error = "the curve \"" + curve + "\" has no <Points>";
    return points;
}

// Follows a path of names parted by '/', where '#n' picks the nth child of that name from 0:
// "Object#1/Texture" is the Texture in the second Object. With `create`, only the last part may be
// missing, and only as the next in line: with two present, #2 is appended but #3 is an error.
int XEditModel::findField(int item, const std::string& path, bool create, std::string& error) {
    int at = item;
    size_t from = 0;
    // After the last part `from` is one past the size, which ends the loop.
    while (from <= path.size()) {
        size_t to = path.find('/', from);
        if (to == std::string::npos) to = path.size();
        std::string name = path.substr(from, to - from);
        int index = 0;
        const size_t hash = name.find('#');
        if (hash != std::string::npos) {
            index = std::atoi(name.c_str() + hash + 1);
            name.resize(hash);
        }
        const std::vector<int> found = script_.children(at, name);
        const bool last = to == path.size();
        if (index >= 0 && index < static_cast<int>(found.size())) {
            at = found[static_cast<size_t>(index)];
        } else if (create && last && index == static_cast<int>(found.size())) {
            // The new element's index is not known yet, so the path is walked once more; with
            // `create` off, that walk cannot append again.
            if (!appendChild(at, "<" + name + "></" + name + ">", error)) return -1;
            // The text moved on: the parent is found again the same way.
            return findField(item, path, false, error);
        } else {
            error = "<" + script_.span(at).name + "> has no " + name +
                    (hash == std::string::npos ? "" : " " + std::to_string(index));
            return -1;
        }
        from = to + 1;
    }
    return at;
}

// --- the operations

bool XEditModel::setIntervalTimes(int layer, int interval, float start, float end, std::string& error) {
    // Equal times pass, so an interval may have no length. NaN has to be refused by name, since it
    // would slip through the comparison.
    if (!std::isfinite(start) || !std::isfinite(end) || end < start) {
        error = "an interval runs from a time to a later one";
        return false;
    }
    return run([&] {
        // Reports a wrong index before the loop, which hands the result of findInterval straight
        // to findField.
        const int element = findInterval(layer, interval, error);
        if (element < 0) return false;
        const char* const names[] = {"Start", "End"};
        const float times[] = {start, end};
        for (int i = 0; i < 2; ++i) {
            // Found again for each time, since writing Start may have added an element or moved
            // the text. A missing Start or End is created.
            const int found = findField(findInterval(layer, interval, error), names[i], true, error);
            if (found < 0 || !replaceContent(found, number(times[i]), error)) return false;
        }
        return true;
    });
}

// The interval goes to the end of the layer's list, whatever its times are. The effect's name is
// not looked up here.
bool XEditModel::addInterval(int layer, const XIntervalText& interval, std::string& error) {
    if (!std::isfinite(interval.start) || !std::isfinite(interval.end) || interval.end < interval.start) {
        error = "an interval runs from a time to a later one";
        return false;
    }
    return run([&] {
        const int element = findLayer(layer, error);
        if (element < 0) return false;
        const int intervals = script_.child(element, "Intervals");
        if (intervals < 0) {
            error = layerName(layer) + " has no <Intervals>";
            return false;
        }
        return appendChild(intervals,
                           "<Interval><Start>" + number(interval.start) + "</Start><End>" + number(interval.end) +
                               "</End><Effect>" + XScriptText::escaped(interval.effect) + "</Effect></Interval>",
                           error);
    });
}

// The later intervals of the layer move down by one index.
bool XEditModel::deleteInterval(int layer, int interval, std::string& error) {
    return run([&] {
        const int element = findInterval(layer, interval, error);
        return element >= 0 && removeElement(element, error);
    });
}

// Moves the interval's own text, so child elements that XIntervalText has no field for go along.
bool XEditModel::moveIntervalToLayer(int layer, int interval, int target, std::string& error) {
    if (target == layer) return true;
    return run([&] {
        const int element = findInterval(layer, interval, error);
        // The target is checked before anything is removed, though its index is not kept: the
        // removal may shift it, so it is looked up again afterwards. Should the target have no
        // Intervals, run() puts the interval back.
        if (element < 0 || findLayer(target, error) < 0) return false;
        const XmlSpan& span = script_.span(element);
        const std::string moved = script_.text().substr(span.start, span.end - span.start);
        if (!removeElement(element, error)) return false;
        const int intervals = script_.child(findLayer(target, error), "Intervals");
        if (intervals < 0) {
            error = layerName(target) + " has no <Intervals>";
            return false;
        }
        return appendChild(intervals, moved, error);
    });
}

bool XEditModel::addLayer(std::string& error) {
    return run([&] {
        const int layers = script_.section("Layers");
        if (layers < 0) {
            error = "the script has no <Layers>";
            return false;
        }
        // Over every other layer: the highest order drawn last.
        int order = -1;
        // Orders 0, 5 and 2 give the new layer 6; without layers the -1 gives 0. A layer without
        // an Order is passed over.
        for (int layer : script_.layers()) {
            const int found = script_.child(layer, "Order");
            if (found >= 0) order = std::max(order, std::atoi(script_.value(found).c_str()));
        }
        // The lines carry only the depth inside the layer; appendChild adds the depth of the
        // place.
        const std::string unit = indentUnit();
        return appendChild(layers,
                           "<Layer>\n" + unit + "<Order>" + std::to_string(order + 1) + "</Order>\n" + unit +
                               "<Intervals>\n" + unit + "</Intervals>\n</Layer>",
                           error);
    });
}

// Its intervals go with it, and the later layers move down by one index.
bool XEditModel::deleteLayer(int layer, std::string& error) {
    return run([&] {
        const int element = findLayer(layer, error);
        return element >= 0 && removeElement(element, error);
    });
}

// The layers trade places in the text while each place keeps its Order, so the drawing order is
// swapped as well. With Orders 1 and 4, the second layer moves up and takes 1, the first moves
// down and takes 4.
bool XEditModel::swapLayers(int layer, int other, std::string& error) {
    if (layer == other) return findLayer(layer, error) >= 0;
    return run([&] {
        // `a` is the earlier of the two in the text, whichever way round the caller named them;
        // the replacements at the end depend on it.
        const int a = findLayer(std::min(layer, other), error);
        const int b = a < 0 ? -1 : findLayer(std::max(layer, other), error);
        if (b < 0) return false;
        // Each layer's text with the other's Order in it, where it has one.
        const std::string& text = script_.text();
        auto body = [&](int element, int orderOf) {
            const XmlSpan& span = script_.span(element);
            std::string out = text.substr(span.start, span.end - span.start);
            const int order = script_.child(element, "Order");
            const int keep = script_.child(orderOf, "Order");
            // If either layer has no Order, or an empty tag for it, there is nothing to exchange
            // and the layer's text is used as it stands.
            if (order < 0 || keep < 0 || script_.span(order).empty || script_.span(keep).empty) return out;
            const XmlSpan& from = script_.span(order);
            const XmlSpan& to = script_.span(keep);
            // The spans count from the start of the document, `out` from the start of the layer,
            // hence the subtraction.
            out.replace(from.contentStart - span.start, from.contentEnd - from.contentStart,
                        text.substr(to.contentStart, to.contentEnd - to.contentStart));
            return out;
        };
        // Both texts are built and both spans copied before the first replacement, because that
        // changes the text and spans they come from.
        const std::string first = body(b, a), second = body(a, b);
        const XmlSpan spanA = script_.span(a), spanB = script_.span(b);
        // The later one first, so that the earlier one stays where it was.
        return replace(spanB.start, spanB.end - spanB.start, second, error) &&
               replace(spanA.start, spanA.end - spanA.start, first, error);
    });
}

// Creates the last part of the path if it is missing, but not the item itself. If the value then
// cannot be written, the element just created is taken back with the rest.
bool XEditModel::setField(const std::string& section, const std::string& item, const std::string& path,
                          const std::string& value, std::string& error) {
    return run([&] {
        const int element = script_.item(section, item);
        if (element < 0) {
            error = "there is no \"" + item + "\" in <" + section + ">";
            return false;
        }
        const int field = findField(element, path, true, error);
        return field >= 0 && replaceContent(field, value, error);
    });
}

// Like setField, but the path starts below the root, whose own name is not part of it.
bool XEditModel::setPath(const std::string& path, const std::string& value, std::string& error) {
    return run([&] {
        if (script_.spans().empty()) {
            error = "the document is empty";
            return false;
        }
        const int field = findField(0, path, true, error);
        return field >= 0 && replaceContent(field, value, error);
    });
}

// Reads along a path from below the root as setPath does, except that a part is taken whole as a
// name, without '#n'. A missing element and an empty one both give an empty string.
std::string XEditModel::valueAt(const std::string& path) const {
    int at = 0;
    size_t from = 0;
    while (!script_.spans().empty() && from <= path.size()) {
        size_t to = path.find('/', from);
        if (to == std::string::npos) to = path.size();
        at = script_.child(at, path.substr(from, to - from));
        if (at < 0) return std::string();
        from = to + 1;
    }
    return script_.spans().empty() ? std::string() : script_.value(at);
}

bool XEditModel::setKey(const std::string& curve, int key, XCurveKey value, std::string& error) {
    return run([&] {
        const int points = findPoints(curve, error);
        if (points < 0) return false;
        const std::vector<int> elements = script_.children(points);
        const std::vector<XCurveKey> all = keys(curve);
        if (key < 0 || key >= static_cast<int>(elements.size())) {
            error = "the curve \"" + curve + "\" has no key " + std::to_string(key);
            return false;
        }
        // Two keys may not share a time. The key being set is left out of the check, so its y can
        // change while x stays. The comparison is exact, on the floats as parsed.
        for (size_t i = 0; i < all.size(); ++i) {
            if (static_cast<int>(i) != key && all[i].x == value.x) {
                error = "the curve \"" + curve + "\" has a key at " + number(value.x) + " already";
                return false;
            }
        }
        return replaceContent(elements[static_cast<size_t>(key)], number(value.x) + "," + number(value.y), error);
    });
}

bool XEditModel::addKey(const std::string& curve, XCurveKey value, std::string& error) {
    return run([&] {
        const int points = findPoints(curve, error);
        if (points < 0) return false;
        const std::vector<int> elements = script_.children(points);
        const std::vector<XCurveKey> all = keys(curve);
        // New keys take the tag of the first one, so that the list stays uniform; an empty list
        // starts with Point.
        const std::string name = elements.empty() ? "Point" : script_.span(elements.front()).name;
        const std::string element = "<" + name + ">" + number(value.x) + "," + number(value.y) + "</" + name + ">";
        // One pass does both checks: with keys in time order, an equal time is met before a later
        // one. For keys at 0, 2 and 5, adding 3 stops at 5 and goes in before it, while adding 2
        // is refused.
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].x == value.x) {
                error = "the curve \"" + curve + "\" has a key at " + number(value.x) + " already";
                return false;
            }
            if (all[i].x > value.x) {
                // In time order, where the author reads it.
                const int before = elements[i];
                // The indentation already in front of the later key now serves the new one, so the
                // later key gets a line break and a copy of it.
                const std::string indent = script_.indentOf(before);
                return replace(script_.span(before).start, 0, element + (indent.empty() ? "" : "\n" + indent), error);
            }
        }
        // No key is later, so the new one goes last.
        return appendChild(points, element, error);
    });
}

// No least number of keys is enforced: the last one can go too, which leaves Points in place for
// addKey.
bool XEditModel::deleteKey(const std::string& curve, int key, std::string& error) {
    return run([&] {
        const int points = findPoints(curve, error);
        if (points < 0) return false;
        const std::vector<int> elements = script_.children(points);
        if (key < 0 || key >= static_cast<int>(elements.size())) {
            error = "the curve \"" + curve + "\" has no key " + std::to_string(key);
            return false;
        }
        return removeElement(elements[static_cast<size_t>(key)], error);
    });
}

// The kind is the element's tag name, given as it is even for a curve without keys; an unknown
// curve gives an empty string.
std::string XEditModel::curveKind(const std::string& curve) const {
    const int element = script_.item("Curves", curve);
    return element < 0 ? std::string() : script_.span(element).name;
}

bool XEditModel::setCurveKind(const std::string& curve, const std::string& kind, std::string& error) {
    if (!XKeyCurve::isKind(kind)) {
        error = "<" + kind + "> is no kind of curve through keys";
        return false;
    }
    return run([&] {
        // Also refuses a curve of a kind without keys. Since Points is there, the element has a
        // closing tag, which the renaming below needs.
        if (findPoints(curve, error) < 0) return false;
        const int element = script_.item("Curves", curve);
        const XmlSpan& span = script_.span(element);
        if (span.name == kind) return true;
        // The element whole, both its tags renamed: the text between them
        // stays as the author wrote it.
        const std::string& text = script_.text();
        const size_t close = span.contentEnd + 2;  // past "</"
        std::string renamed = text.substr(span.start, span.end - span.start);
        // The closing tag goes first: a new name of another length in the opening tag would shift
        // it. The opening name starts at 1, just past the bracket.
        renamed.replace(close - span.start, span.name.size(), kind);
        renamed.replace(1, span.name.size(), kind);
        return replace(span.start, span.end - span.start, renamed, error);
    });
}

// Changes the resource's own Name and the references to it in one step, so that a single undo
// brings them all back. The new name is checked before anything is touched.
bool XEditModel::renameResource(const std::string& from, const std::string& to, std::string& error) {
    const int resource = script_.item("Resources", from);
    if (resource < 0) {
        error = "there is no resource \"" + from + "\"";
        return false;
    }
    if (to == from) return true;
    if (!freeResourceName(to, error)) return false;
    std::vector<int> renamed = referencesTo(from);
    renamed.push_back(script_.child(resource, "Name"));
    // From the end back, so that what is still to change stays where it was.
    std::sort(renamed.begin(), renamed.end());
    // The indices stay good throughout, as only the values of elements change and no element is
    // added or removed.
    return run([&] {
        for (auto element = renamed.rbegin(); element != renamed.rend(); ++element) {
            if (!replaceContent(*element, to, error)) return false;
        }
        return true;
    });
}

// Only resources are compared, so an effect may bear the same name. A name of nothing but white
// space is refused like an empty one.
bool XEditModel::freeResourceName(const std::string& name, std::string& error) const {
    if (name.empty() || name.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "a resource needs a name";
        return false;
    }
    if (script_.item("Resources", name) >= 0) {
        error = "the name \"" + name + "\" is taken by another resource";
        return false;
    }
    return true;
}

// Gives the references in text order, section by section. The scan relies on the spans being in
// document order: it begins right after the section and ends at the first span that starts beyond
// it.
std::vector<int> XEditModel::referencesTo(const std::string& resource) const {
    std::vector<int> found;
    for (const char* section : {"Resources", "Effects"}) {
        const int at = script_.section(section);
        if (at < 0) continue;
        const std::vector<XmlSpan>& spans = script_.spans();
        for (size_t i = static_cast<size_t>(at) + 1; i < spans.size() && spans[i].start < spans[at].end; ++i) {
            const int element = static_cast<int>(i);
            // Elements right below the section are the items themselves: a Texture directly in
            // Resources defines a resource, while one inside an item names it.
            if (spans[i].parent != at && isResourceField(spans[i].name) && script_.textOnly(element) &&
                script_.value(element) == resource) {
                found.push_back(element);
            }
        }
    }
    return found;
}

bool XEditModel::addResource(const std::string& kind, const std::string& name, std::string& error) {
    // The kind becomes a tag name and cannot be escaped, so characters that would break the tag
    // are refused. The name is text and is escaped instead.
    if (kind.empty() || kind.find_first_of("<>&/ \t\r\n") != std::string::npos) {
        error = "\"" + kind + "\" is not a kind of resource";
        return false;
    }
    if (!freeResourceName(name, error)) return false;
    const int section = script_.section("Resources");
    if (section < 0) {
        error = "the script has no <Resources>";
        return false;
    }
    return run([&] {
        return appendChild(section, "<" + kind + "><Name>" + XScriptText::escaped(name) + "</Name></" + kind + ">",
                           error);
    });
}

// Refused while an effect or another resource still names it, so that no reference is left without
// its target.
bool XEditModel::deleteResource(const std::string& name, std::string& error) {
    const int resource = script_.item("Resources", name);
    if (resource < 0) {
        error = "there is no resource \"" + name + "\"";
        return false;
    }
    const std::vector<int> users = referencesTo(name);
    // The climb ends at the element whose grandparent is the root, index 0: root, section, item.
    // It gets there because referencesTo leaves out the items themselves.
    if (!users.empty()) {
        // Who names it: the effect or resource the first reference is in.
        int owner = users.front();
        // The item: the element right below its section.
        while (script_.span(script_.span(owner).parent).parent != 0) owner = script_.span(owner).parent;
        const int named = script_.child(owner, "Name");
        // The rest is a count of references, not of owners: three references give "and 2 more",
        // even if they are all in one effect.
        error = "\"" + name + "\" is still named by " + script_.span(owner).name +
                (named < 0 ? std::string() : " \"" + script_.value(named) + "\"") +
                (users.size() > 1 ? " and " + std::to_string(users.size() - 1) + " more" : "");
        return false;
    }
    return run([&] { return removeElement(resource, error); });
}

// saved_ follows only a successful write, so after a failed one it still holds the text saved or
// opened before. The undo history is kept across a save.
bool XEditModel::save(const std::string& path, std::string& error) {
    if (!XFileReplace::write(path, script_.text(), true, error)) return false;
    saved_ = script_.text();
    return true;
}
