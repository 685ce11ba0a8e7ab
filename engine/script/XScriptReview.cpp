/*
 * Checks a parsed script as a whole for what its elements say about one another: names declared
 * twice, names that match no declaration, intervals that do not end after they start, and
 * resources that nothing mentions. One pass per section fills tables of names that the later
 * passes look up, so resources and curves are read before effects, effects before layers, and the
 * search for unused resources comes last. Nothing in the tree is changed; each finding goes to
 * XScriptContext with the element it concerns. A section that is null is passed over.
 */
#include "script/XScriptReview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "resources/ResourceFactory.h"
#include "script/XScriptContext.h"
#include "script/XmlNode.h"

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The first element of that name in a depth-first walk, as the loader finds
// a section; looking does not mark it read.
const XmlNode* firstNamed(const XmlNode* node, const char* name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (const XmlNode* child : node->getChildren()) {
        // The whole subtree of a child is searched before its next sibling, so a deeper match in
        // an earlier child wins over a direct child further on.
        if (const XmlNode* hit = firstNamed(child, name)) return hit;
    }
    return nullptr;
}

// The value of the first direct child of that name; looking does not mark it
// read, nor count as a reader's question.
const XmlNode* childNamed(const XmlNode* node, const char* name) {
    for (const XmlNode* child : node->getChildren()) {
        if (child && child->getName() == name) return child;
    }
    return nullptr;
}

// The finite number the whole text is (blanks around it allowed); empty is 0.
bool number(const std::string& text, double& value) {
    char* end = nullptr;
    // For empty or blank text strtod converts nothing, gives 0 and leaves `end` at the start; the
    // blanks are then skipped and the text counts as the number 0.
    value = std::strtod(text.c_str(), &end);
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // Anything left over refuses the text, as in "12abc"; "inf" and "nan", which strtod does
    // accept, fail isfinite.
    return *end == '\0' && std::isfinite(value);
}

const std::string& valueOf(const XmlNode* node, const char* name) {
    // Static so that a missing child can also be answered by reference, and so that the string
    // views the tables make of the result stay valid.
    static const std::string kNone;
    const XmlNode* child = childNamed(node, name);
    return child ? child->getValue() : kNone;
}

const size_t kShapeLengths = 64;

size_t shapeOf(const std::string& text) {
    // "Sky" gives 83 * 64 + 3 = 5315. Lengths from 63 up share one slot, and the cast keeps
    // letters above 127 from giving a negative index, so the largest result is 255 * 64 + 63 =
    // 16383, the last element of nameShapes_.
    return static_cast<unsigned char>(text[0]) * kShapeLengths + std::min(text.size(), kShapeLengths - 1);
}

class Review {
public:
    Review(const XmlNode* root, const XScriptReview::Sections& sections) : root_(root), sections_(sections) {}

    void run() {
        // This order matters: each pass looks up names that the ones before it stored, and a pass
        // run too early would tell declared names as undeclared.
        readResources();
        readCurves();
        readEffects();
        readLayers();
        findUnused();
    }

private:
    void readResources() {
        const XmlNode* resources = sections_.resources;
        if (!resources) return;
        resources_.reserve(resources->getChildren().size());
        const std::vector<std::string> ids = ResourceFactory::Instance().RegisteredIds();
        // The kinds are those registered with the factory at this moment, so resource kinds must
        // be registered before a review.
        const std::unordered_set<std::string> kinds(ids.begin(), ids.end());
        const XmlNode* soundTrack = nullptr;
        for (const XmlNode* r : resources->getChildren()) {
            if (!kinds.count(r->getName())) {
                // The loader tells the unknown kind; what names it is not told again.
                unknownKinds_.insert(valueOf(r, "Name"));
                continue;
            }
            if (r->getName() == "SoundTrack") {
                if (soundTrack) {
                    XScriptContext::warning(soundTrack, "the show has another <SoundTrack> at line " +
                                                            std::to_string(r->getLine()) + ", which is the one heard");
                }
                // Moves on to the later element, since the last soundtrack is the one the document
                // keeps, whereas among resources of one name the first is kept.
                soundTrack = r;
            }
            const std::string& name = valueOf(r, "Name");
            auto first = resources_.find(name);
            if (first != resources_.end()) {
                XScriptContext::warning(r, "a resource named " + quoted(name) + " is already declared at line " +
                                               std::to_string(first->second->getLine()) + "; that one is used");
                // The duplicate is not stored, so lookups and the search for unused resources see
                // the first element of that name.
                continue;
            }
            resources_[name] = r;
            // Marks the shape for markSaid, which does not look up a text whose shape is unmarked;
            // a stored name without its mark could be told as unused.
            if (!name.empty()) nameShapes_[shapeOf(name)] = true;
        }
    }

    void readCurves() {
        const XmlNode* curves = sections_.curves;
        if (!curves) return;
        curves_.reserve(curves->getChildren().size());
        for (const XmlNode* c : curves->getChildren()) curves_.insert(valueOf(c, "Name"));
    }

    void readEffects() {
        const XmlNode* effects = sections_.effects;
        if (!effects) return;
        effects_.reserve(effects->getChildren().size());
        for (const XmlNode* e : effects->getChildren()) {
            if (e->getName() != "Effect") continue;
            const std::string& name = valueOf(e, "Name");
            auto first = effects_.find(name);
            if (first != effects_.end()) {
                XScriptContext::warning(e, "an effect named " + quoted(name) + " is already declared at line " +
                                               std::to_string(first->second->getLine()) + "; that one is used");
            } else {
                effects_[name] = e;
            }
            // Runs for an effect with a repeated name too, so its references are checked even
            // though the first declaration is the one kept.
            const XmlNode* resource = childNamed(e, "Resource");
            // An empty name is let pass, and so is the name of a resource of unknown kind, which
            // would otherwise be told a second time here.
            if (resource && !resource->getValue().empty() && !resources_.count(resource->getValue()) &&
                !unknownKinds_.count(resource->getValue())) {
                XScriptContext::error(resource, "effect " + quoted(name) + ": the resource " +
                                                    quoted(resource->getValue()) + " is not declared");
            }
            for (const XmlNode* list : e->getChildren()) {
                if (list->getName() != "Modifiers") continue;
                for (const XmlNode* m : list->getChildren()) {
                    const XmlNode* curve = childNamed(m, "Curve");
                    // Curves are looked up by name alone, whatever kind of element declared them
                    // in the Curves section.
                    if (curve && !curve->getValue().empty() && !curves_.count(curve->getValue())) {
                        XScriptContext::error(curve, "<" + m->getName() + ">: the curve " + quoted(curve->getValue()) +
                                                         " is not declared");
                    }
                }
            }
        }
    }

    void readLayers() {
        const XmlNode* layers = sections_.layers;
        if (!layers) return;
        for (const XmlNode* layer : layers->getChildren()) {
            if (layer->getName() != "Layer") continue;
            // The list is found at whatever depth it stands below the layer, but just the first
            // one is read.
            const XmlNode* intervals = firstNamed(layer, "Intervals");
            if (!intervals) continue;
            for (const XmlNode* i : intervals->getChildren()) {
                if (i->getName() != "Interval") continue;
                const std::string& start = valueOf(i, "Start");
                const std::string& end = valueOf(i, "End");
                // Quietly for text that is no number: the loader tells it.
                double from = 0, to = 0;
                // An end equal to the start is an error as well: 5 to 5 fails, 5 to 5.5 passes. A
                // missing or empty Start or End counts as 0, so an interval with neither is told
                // as ending at 0, and the message prints "0" for the empty text.
                if (number(start, from) && number(end, to) && !(to > from)) {
                    XScriptContext::error(i, "the interval ends at " + (end.empty() ? "0" : end) +
                                                 ", not after its start at " + (start.empty() ? "0" : start));
                }
                const XmlNode* effect = childNamed(i, "Effect");
                // An interval without an effect is a mere warning, while one that names an
                // undeclared effect is an error.
                if (!effect || effect->getValue().empty()) {
                    XScriptContext::warning(i, "the interval names no effect and draws nothing");
                } else if (!effects_.count(effect->getValue())) {
                    XScriptContext::error(effect, "the effect " + quoted(effect->getValue()) + " is not declared");
                }
            }
        }
    }

    // A resource whose name no other element says. The soundtrack and the
    // loading image are used by the player itself, a material set by being
    // loaded onto its object.
    void findUnused() {
        std::unordered_set<const XmlNode*> said;
        // Walks the whole script from its root and not just the effects, so a resource named by
        // another resource, for instance, counts as used.
        markSaid(root_, said);
        // The map has no fixed order, so neither have these warnings; XProblemList::sort puts them
        // in line order.
        for (const auto& [name, node] : resources_) {
            const std::string& kind = node->getName();
            if (kind == "SoundTrack" || kind == "LoadingTexture" || kind == "Material" || name.empty()) continue;
            if (!said.count(node)) {
                XScriptContext::warning(node, kind + " " + quoted(std::string(name)) + " is used by no effect");
            }
        }
    }

    // The resources whose names an element says, but for the names resources
    // give themselves.
    void markSaid(const XmlNode* node, std::unordered_set<const XmlNode*>& said) const {
        for (const XmlNode* child : node->getChildren()) {
            // A cheap test that spares hashing most texts. An unmarked shape proves that the text
            // is no resource's name; a marked one proves nothing, so the lookup below decides.
            if (!child->getValue().empty() && nameShapes_[shapeOf(child->getValue())]) {
                const auto named = resources_.find(child->getValue());
                // `node` is the parent of `child`, so this leaves out the Name element directly
                // inside the resource itself; without it every named resource would count as
                // mentioned.
                if (named != resources_.end() && !(child->getName() == "Name" && named->second == node)) {
                    said.insert(named->second);
                }
            }
            markSaid(child, said);
        }
    }

    const XmlNode* root_;
    const XScriptReview::Sections& sections_;
    // Which first letters and lengths resource names have: most texts (numbers) are no name.
    std::vector<bool> nameShapes_ = std::vector<bool>(256 * kShapeLengths);
    // Names are the texts of the script's elements, which outlive the review.
    std::unordered_map<std::string_view, const XmlNode*> resources_;
    std::unordered_set<std::string_view> unknownKinds_;  // the names of resources of no known kind
    std::unordered_map<std::string_view, const XmlNode*> effects_;
    std::unordered_set<std::string_view> curves_;
};

}  // namespace

void XScriptReview::review(const XmlNode* root, const Sections& sections) {
    // Review holds references to its arguments and views of the script's texts, so it lives for
    // this one expression, while the caller's tree and sections are still there.
    if (root) Review(root, sections).run();
}
