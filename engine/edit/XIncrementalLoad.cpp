/*
 * Compares hashes of script elements against the last accepted snapshot, and has the engine read
 * again just the elements that differ or that name something that differs. Once loaded() has
 * paired the written items with the loaded objects, apply() works through constants, resources,
 * curves, effects and layers in that order. The order matters because each stage records names in
 * changed_ which the later stages look for in their own text. Resources and curves that lose their
 * place wait in the gone lists until bury() runs at the end of the apply. A refused or failed
 * apply leaves ready_ false, so loaded() must succeed again before another apply is accepted.
 */
#include "edit/XIncrementalLoad.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <numeric>
#include <sstream>
#include <string_view>

#include "edit/XScriptText.h"
#include "quenda/CXDebug.h"
#include "resources/ResourceFactory.h"
#include "resources/XResource.h"
#include "resources/XResourceManagerClass.h"
#include "script/VestaraTree.h"
#include "script/XUtil.h"
#include "script/XmlTree.h"
#include "timeline/XEffect.h"
#include "timeline/XEffectManagerClass.h"
#include "timeline/XInterval.h"
#include "timeline/XLayer.h"
#include "timeline/XLayerManager.h"
#include "values/XConstantsManagerClass.h"
#include "values/XCosinusInterp.h"
#include "values/XCurve.h"
#include "values/XCurveManagerClass.h"

namespace {

// Kinds whose reading reaches beyond themselves: the show's one soundtrack
// and the music its curves follow, the loading image shown first, a
// material painted onto an object's slots.
bool readAlone(const std::string& kind) {
    // applyResources asks this of both the old and the new kind, so turning a resource into a
    // Material is refused just as turning a Material into something else is.
    return kind != "SoundTrack" && kind != "LoadingTexture" && kind != "Material";
}

// An element's text parsed alone, as the loader would have parsed it inside
// the script.
class Fragment {
public:
    Fragment(const XScriptText& script, int element) {
        std::stringstream text;
        text << script.elementText(element);
        // When the text does not parse, node_ stays null, and callers must test node() before
        // reading. The node comes from tree_, so it is to be used only while the Fragment lives.
        if (tree_.loadXMLFromStream(text)) node_ = tree_.getXmlTreeRoot();
    }
    XmlNode* node() const { return node_; }

private:
    XmlTree tree_;
    XmlNode* node_ = nullptr;
};

// How far two lists of hashes agree from the front and from the back.
struct Agreement {
    size_t front = 0;
    size_t back = 0;
};

// Counts equal hashes from the front first, then from the back among what is left. For was = A B C
// D and now = A D it gives front 1 and back 1, so B and C are the middle that went.
template <class T>
Agreement agreement(const std::vector<T>& was, const std::vector<T>& now, const std::function<uint64_t(const T&)>& hash) {
    Agreement a;
    const size_t most = std::min(was.size(), now.size());
    while (a.front < most && hash(was[a.front]) == hash(now[a.front])) ++a.front;
    // The limit most - a.front keeps front + back within the shorter list, so no element is
    // counted twice. For was = A A A and now = A A, front takes 2 and back stays 0, and the last A
    // counts as the one taken out.
    while (a.back < most - a.front && hash(was[was.size() - 1 - a.back]) == hash(now[now.size() - 1 - a.back])) {
        ++a.back;
    }
    return a;
}

}  // namespace

// Lists the elements directly under a section in written order; `only` restricts them to one
// element name. A section the script lacks gives an empty list, since section() returns -1 and
// children() accepts that.
std::vector<XIncrementalLoad::Item> XIncrementalLoad::items(const XScriptText& script, const char* section,
                                                           const char* only) {
    std::vector<Item> out;
    for (int element : script.children(script.section(section), only ? only : "")) {
        Item item;
        item.hash = script.elementHash(element);
        item.element = element;
        item.kind = script.span(element).name;
        // A plain search of the element's text, so a <FileName> nested at any depth counts.
        // applyResources then builds a new object instead of reading the old one in place.
        item.file = script.elementText(element).find("<FileName") != std::string_view::npos;
        const int named = script.child(element, "Name");
        // An item without a <Name> keeps an empty name, which changed() ignores.
        if (named >= 0) item.name = script.value(named);
        out.push_back(std::move(item));
    }
    return out;
}

// Fills now_ before the bind calls, which read it, and sets ready_ only once they have all agreed.
// Curves and effects must match by count and by name at each place, because apply() later finds
// them by index.
bool XIncrementalLoad::loaded(const XScriptText& script) {
    ready_ = false;
    now_ = Snapshot();
    now_.constants = items(script, "Constants");
    now_.resources = items(script, "Resources");
    now_.curves = items(script, "Curves");
    now_.effects = items(script, "Effects", "Effect");
    if (!bindResources()) return false;
    // The count is settled before the loop asks the registry for a curve at each written place.
    if (static_cast<size_t>(tree_.getXCurveManager()->getNumOfCurves()) != now_.curves.size()) return false;
    for (size_t k = 0; k < now_.curves.size(); ++k) {
        if (tree_.getXCurveManager()->getCurve(static_cast<unsigned int>(k))->getName() != now_.curves[k].name) {
            return false;
        }
    }
    std::vector<XEffect*>& effects = *tree_.getXEffectManager()->getEffectVector();
    if (effects.size() != now_.effects.size()) return false;
    for (size_t k = 0; k < effects.size(); ++k) {
        if (effects[k]->getName() != now_.effects[k].name) return false;
    }
    if (!bindLayers(script)) return false;
    ready_ = true;
    return true;
}

// Works out the registry place of each written resource, then checks size and names against the
// registry. Texture A, LoadingTexture L, Texture B get slots 1, 0, 2, and the registry must hold
// exactly 3.
bool XIncrementalLoad::bindResources() {
    // The loader reads the loading image first, wherever it stands, then
    // the others in their order.
    resourceSlots_.assign(now_.resources.size(), -1);
    int slot = 0;
    for (size_t k = 0; k < now_.resources.size(); ++k) {
        if (now_.resources[k].kind == "LoadingTexture") {
            resourceSlots_[k] = slot++;
            break;
        }
    }
    for (size_t k = 0; k < now_.resources.size(); ++k) {
        if (now_.resources[k].kind != "LoadingTexture") resourceSlots_[k] = slot++;
    }
    XResourceManagerClass& registry = *tree_.getXResourceManager();
    if (registry.size() != slot) return false;
    for (size_t k = 0; k < now_.resources.size(); ++k) {
        // A second LoadingTexture keeps -1: it was given no slot and is not counted in the
        // expected size.
        if (resourceSlots_[k] < 0) continue;
        if (registry.getXResource(static_cast<unsigned int>(resourceSlots_[k]))->getName() != now_.resources[k].name) {
            return false;
        }
    }
    return true;
}

// Pairs written layers and intervals with the loaded ones, which carry no link back to the text.
// now_.layers is set only when everything pairs.
bool XIncrementalLoad::bindLayers(const XScriptText& script) {
    // The loader sorts the layers by order and each layer's intervals by
    // start, both stably: sorting the written ones alike pairs them.
    const std::vector<int> written = script.layers();
    std::vector<Layer> layers(written.size());
    for (size_t w = 0; w < written.size(); ++w) {
        Layer& layer = layers[w];
        layer.hash = script.elementHash(written[w]);
        const int order = script.child(written[w], "Order");
        layer.order = order < 0 ? 0 : std::atoi(script.value(order).c_str());
        for (int interval : script.intervals(written[w])) layer.intervals.push_back(script.elementHash(interval));
    }
    std::vector<XLayer*>& loaded = *tree_.getXLayerManager()->getListLayers();
    if (loaded.size() != written.size()) return false;
    std::vector<size_t> byOrder(written.size());
    std::iota(byOrder.begin(), byOrder.end(), 0);
    // With written orders 2, 0, 2 byOrder becomes 1, 0, 2, so loaded[0] is the second written
    // layer. Stability decides between the two layers of equal order.
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [&](size_t a, size_t b) { return layers[a].order < layers[b].order; });
    for (size_t k = 0; k < byOrder.size(); ++k) {
        Layer& layer = layers[byOrder[k]];
        layer.loaded = loaded[k];
        const std::vector<int> intervals = script.intervals(written[byOrder[k]]);
        std::vector<float> starts;
        std::vector<size_t> kept;
        for (size_t i = 0; i < intervals.size(); ++i) {
            const int start = script.child(intervals[i], "Start");
            const int end = script.child(intervals[i], "End");
            const double s = XUtil::readNumber(start < 0 ? std::string() : script.value(start));
            const double e = XUtil::readNumber(end < 0 ? std::string() : script.value(end));
            // Such an interval is expected to be absent from the loaded list and keeps a null in
            // loadedIntervals. The test is made after narrowing to float, so a number beyond
            // float's range is left out as well.
            if (!std::isfinite(static_cast<float>(s)) || !std::isfinite(static_cast<float>(e))) continue;
            starts.push_back(static_cast<float>(s));
            kept.push_back(i);
        }
        const std::vector<XInterval*>& list = *layer.loaded->getListIntervals();
        if (list.size() != kept.size()) return false;
        std::vector<size_t> byStart(kept.size());
        std::iota(byStart.begin(), byStart.end(), 0);
        std::stable_sort(byStart.begin(), byStart.end(), [&](size_t a, size_t b) { return starts[a] < starts[b]; });
        layer.loadedIntervals.assign(intervals.size(), nullptr);
        // byStart indexes kept, and kept gives the written place. If the starts are 5, not finite,
        // 2, then kept is 0, 2 and byStart is 1, 0: list[0] belongs to written place 2, list[1] to
        // place 0, and place 1 stays null.
        for (size_t j = 0; j < byStart.size(); ++j) layer.loadedIntervals[kept[byStart[j]]] = list[j];
    }
    now_.layers = std::move(layers);
    return true;
}

void XIncrementalLoad::changed(const std::string& name) {
    // An empty name must stay out: namesChanged would find it between any two adjacent tags and
    // have nearly everything read again.
    if (!name.empty() && std::find(changed_.begin(), changed_.end(), name) == changed_.end()) changed_.push_back(name);
}

// Searches the raw text for each changed name and accepts it only where, blanks aside, it fills
// the space between '>' and '<'. With "lamp" changed, an element holding "lamp2" does not match.
// The element's own <Name> counts too, so an item that shares a changed name is also read again.
bool XIncrementalLoad::namesChanged(const XScriptText& script, int element) const {
    if (changed_.empty()) return false;
    const std::string_view text = script.elementText(element);
    // Names are looked up by an element's whole text: "<Light> lamp </Light>".
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    for (const std::string& name : changed_) {
        for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
            size_t before = at;
            while (before > 0 && blank(text[before - 1])) --before;
            size_t after = at + name.size();
            while (after < text.size() && blank(text[after])) ++after;
            if (before > 0 && text[before - 1] == '>' && after < text.size() && text[after] == '<') return true;
        }
    }
    return false;
}

// Runs the stages into a fresh snapshot and adopts it only if they all succeed. Nothing is rolled
// back on failure: earlier stages have already altered the registries, which is why ready_ then
// stays false.
bool XIncrementalLoad::apply(const XScriptText& script, std::string& why) {
    if (!ready_) {
        why = "the loaded show is not item for item its script";
        return false;
    }
    ready_ = false;  // until this apply is through
    changed_.clear();
    Snapshot next;
    CXDebug::Catching catching;
    bool applied = false;
    try {
        // The && chain stops at the first refusal, so `why` keeps the reason of the stage that
        // gave it.
        applied = applyConstants(script, next, why) && applyResources(script, next, why) &&
                  applyCurves(script, next, why);
        // As the loader does once the resources and curves are read: a plane
        // may name what was read again after it, or what took another's place.
        if (applied && !changed_.empty()) tree_.linkShaderPlanes();
        applied = applied && applyEffects(script, next, why) && applyLayers(script, next, why);
    } catch (const std::exception& failure) {
        // The engine's fatal messages too, while Catching lives.
        applied = false;
        why = failure.what();
    }
    if (!applied && why.empty()) why = "the script does not read";
    // Runs after a failure too, since the displaced objects have already left their registries and
    // only the gone lists still hold them. On success it comes after effects and layers have been
    // read again, so those that named a displaced object have let go of it first.
    bury();
    if (!applied) return false;
    now_ = std::move(next);
    ready_ = true;
    return true;
}

void XIncrementalLoad::bury() {
    for (XResource* r : goneResources_) {
        r->unLoadResource();
        delete r;
    }
    for (XCurve* c : goneCurves_) delete c;
    goneResources_.clear();
    goneCurves_.clear();
}

bool XIncrementalLoad::applyConstants(const XScriptText& script, Snapshot& next, std::string& why) {
    next.constants = items(script, "Constants");
    // Constants are compared place by place, so swapping two with different names is refused as a
    // rename even though the count is the same.
    if (next.constants.size() != now_.constants.size()) {
        why = "a constant was added or taken out";
        return false;
    }
    XConstantsManagerClass& registry = *tree_.getXConstantsManager();
    for (size_t k = 0; k < next.constants.size(); ++k) {
        const Item& item = next.constants[k];
        if (item.hash == now_.constants[k].hash) continue;
        if (item.name != now_.constants[k].name) {
            why = "the constant \"" + now_.constants[k].name + "\" was renamed";
            return false;
        }
        // A constant of the same name takes the place of the old one, which
        // the registry keeps for those that still point at it.
        if (!registry.createConstantFromXML(std::string(script.elementText(item.element)).c_str())) {
            why = "the constant \"" + item.name + "\" does not read";
            return false;
        }
        // Makes the later stages read again what names this constant, so that they pick up the new
        // one rather than the one the registry keeps.
        changed(item.name);
    }
    return true;
}

// Handles removal, then walks the new list, reading each changed item in place, as a replacement
// or as an addition at the end. `slots` is a working copy that stays parallel to the new list and
// becomes resourceSlots_ only on success.
bool XIncrementalLoad::applyResources(const XScriptText& script, Snapshot& next, std::string& why) {
    next.resources = items(script, "Resources");
    const std::vector<Item>& was = now_.resources;
    const std::vector<Item>& now = next.resources;
    const Agreement same = agreement<Item>(was, now, [](const Item& i) { return i.hash; });
    XResourceManagerClass& registry = *tree_.getXResourceManager();
    std::vector<int> slots = resourceSlots_;
    // Taken out of the middle: those items go, the rest keep their places.
    if (now.size() < was.size()) {
        // Holds only for one unbroken run taken out with nothing else altered. From A B C D to A D
        // gives 1 + 1 = 2 and passes; to A X gives 1 + 0 and is refused.
        if (same.front + same.back != now.size()) {
            why = "resources were taken out and changed at once";
            return false;
        }
        for (size_t k = same.front; k < was.size() - same.back; ++k) {
            if (!readAlone(was[k].kind)) {
                why = "the " + was[k].kind + " \"" + was[k].name + "\" was taken out";
                return false;
            }
            changed(was[k].name);
        }
        // From the back, so that the places before stay right.
        for (size_t k = was.size() - same.back; k-- > same.front;) {
            goneResources_.push_back(registry.takeResource(static_cast<unsigned int>(slots[k])));
            for (int& s : slots) {
                // Closes the gap the taken resource leaves. Taking slot 2 out of 1, 0, 2, 3 turns
                // the 3 into 2; slots[k] itself does not change during the loop, as it is not
                // greater than itself.
                if (s > slots[k]) --s;
            }
        }
        slots.erase(slots.begin() + static_cast<long>(same.front), slots.end() - static_cast<long>(same.back));
    } else if (now.size() > was.size() && same.front < was.size()) {
        why = "a resource was put in before others";
        return false;
    }
    const std::string& basePath = tree_.getBasePath();
    for (size_t k = 0; k < now.size(); ++k) {
        const Item& item = now[k];
        const bool added = k >= slots.size();
        // Finds the old item behind a new place. After A B C D became A D, place 1 maps to 1 + (4
        // - 2) = 3, which is D.
        const Item* old = added ? nullptr : &was[now.size() < was.size() && k >= same.front
                                                        ? k + (was.size() - now.size())
                                                        : k];
        if (!added && item.hash == old->hash && !namesChanged(script, item.element)) continue;
        // An unchanged Material also ends here if it names something that changed, and so calls
        // for a whole load.
        if (!readAlone(item.kind) || (old && !readAlone(old->kind))) {
            why = "the " + item.kind + " \"" + item.name + "\" changed";
            return false;
        }
        Fragment fragment(script, item.element);
        if (!fragment.node()) {
            why = "the " + item.kind + " \"" + item.name + "\" does not parse";
            return false;
        }
        // Everything that names it is read again after it: readers may take
        // more than a pointer from what they name.
        changed(item.name);
        // Only a second loading image has no place, and it is never read alone.
        const unsigned int slot = added ? 0 : static_cast<unsigned int>(slots[k]);
        // The in-place edit finds its target by name, so the name must lead to the very object at
        // this slot; with duplicate names it could lead to another one. If that fails, or a file
        // is involved, the resource is replaced by slot instead.
        if (old && old->kind == item.kind && !old->file && !item.file &&
            registry.getXResource(old->name) == registry.getXResource(slot)) {
            // Read again in place: whatever points at it still does.
            const std::string text(script.elementText(item.element));
            if (!registry.modifyResourceFromXML(old->name.c_str(), item.kind.c_str(), text.c_str(), basePath.c_str())) {
                why = "the " + item.kind + " \"" + item.name + "\" cannot be read again";
                return false;
            }
            // After a rename in place, what still uses the old name has to be read again as well.
            changed(old->name);
            continue;
        }
        // A new object, read from its file: it takes the old one's place,
        // and everything that names either is read again after it.
        std::unique_ptr<XResource> fresh(ResourceFactory::Instance().CreateObject(item.kind));
        tree_.readResource(fragment.node(), *fresh);
        tree_.link(fresh.get());
        if (added) {
            // The size before the addition is the new resource's place, so this has to come before
            // addResource.
            slots.push_back(registry.size());
            registry.addResource(fresh.release());
        } else {
            changed(old->name);
            // fresh keeps ownership until replaceResource has returned, so an exception thrown by
            // it does not leak the new object.
            goneResources_.push_back(registry.replaceResource(slot, fresh.get()));
            fresh.release();
        }
    }
    resourceSlots_ = slots;
    return true;
}

bool XIncrementalLoad::applyCurves(const XScriptText& script, Snapshot& next, std::string& why) {
    next.curves = items(script, "Curves");
    const std::vector<Item>& was = now_.curves;
    const std::vector<Item>& now = next.curves;
    // A longer list passes only if all the old curves stand unchanged at its front; a list of
    // equal length may differ at any place. This keeps the written place equal to the registry
    // index used below.
    if (now.size() < was.size() || (now.size() > was.size() && !std::equal(was.begin(), was.end(), now.begin(),
                                                                             [](const Item& a, const Item& b) {
                                                                                 return a.hash == b.hash;
                                                                             }))) {
        why = "curves were taken out or put in before others";
        return false;
    }
    XCurveManagerClass& registry = *tree_.getXCurveManager();
    for (size_t k = 0; k < now.size(); ++k) {
        const Item& item = now[k];
        const bool added = k >= was.size();
        if (!added && item.hash == was[k].hash && !namesChanged(script, item.element)) continue;
        Fragment fragment(script, item.element);
        // A text that does not parse and a curve that cannot be read both end as null, and are
        // refused alike.
        std::unique_ptr<XCurve> fresh = fragment.node() ? tree_.readCurve(fragment.node()) : nullptr;
        if (!fresh) {
            why = "the curve \"" + item.name + "\" does not read";
            return false;
        }
        if (added) {
            changed(item.name);
            registry.addCurve(fresh.release());
            continue;
        }
        XCurve* loaded = registry.getCurve(static_cast<unsigned int>(k));
        auto* keyed = dynamic_cast<XCosinusInterp*>(loaded);
        // Name and type must both match before the loaded object is kept. Its name is then not
        // passed to changed(), because pointers to it stay good and nothing that follows it needs
        // reading again.
        if (keyed && loaded->getName() == item.name && loaded->getTypeString() == fresh->getTypeString()) {
            // New keys for the same curve: what follows it follows them.
            keyed->setPoints(static_cast<XCosinusInterp*>(fresh.get())->getPoints());
            continue;
        }
        changed(was[k].name);
        changed(item.name);
        // The old curve is kept alive in goneCurves_, since effects and intervals read later in
        // this apply may still point at it.
        goneCurves_.push_back(registry.replaceCurve(static_cast<unsigned int>(k), fresh.release()));
    }
    return true;
}

// Accepts changes in place and additions at the end. Effects are never replaced as objects, so
// this stage has nothing to bury.
bool XIncrementalLoad::applyEffects(const XScriptText& script, Snapshot& next, std::string& why) {
    next.effects = items(script, "Effects", "Effect");
    const std::vector<Item>& was = now_.effects;
    const std::vector<Item>& now = next.effects;
    if (now.size() < was.size()) {
        why = "an effect was taken out";
        return false;
    }
    if (now.size() > was.size() &&
        !std::equal(was.begin(), was.end(), now.begin(), [](const Item& a, const Item& b) { return a.hash == b.hash; })) {
        why = "an effect was put in before others";
        return false;
    }
    XEffectManagerClass& registry = *tree_.getXEffectManager();
    std::vector<XEffect*>& effects = *registry.getEffectVector();
    for (size_t k = 0; k < now.size(); ++k) {
        const Item& item = now[k];
        const bool added = k >= was.size();
        // Effects are walked in written order, so one that names an effect renamed or added
        // earlier in the list is read again here.
        if (!added && item.hash == was[k].hash && !namesChanged(script, item.element)) continue;
        Fragment fragment(script, item.element);
        if (!fragment.node()) {
            why = "the effect \"" + item.name + "\" does not parse";
            return false;
        }
        if (added) {
            auto effect = std::make_unique<XEffect>();
            tree_.readEffect(fragment.node(), *effect);
            registry.addEffect(effect.release());
            changed(item.name);
            continue;
        }
        // The same effect reads itself again, so the intervals that play it
        // and the modifiers that draw it inside theirs still do.
        tree_.readEffect(fragment.node(), *effects[k]);
        // A plain change of content records no name, because the object is the same. Only a rename
        // makes the intervals that use either name be read again.
        if (was[k].name != item.name) {
            changed(was[k].name);
            changed(item.name);
        }
    }
    return true;
}

// Rebuilds one layer's interval list, reusing loaded intervals where the text allows. The caller
// must have set now.loaded; `was` is null for a new layer, and then all intervals are read.
void XIncrementalLoad::applyLayer(const XScriptText& script, int element, const Layer* was, Layer& now) {
    const std::vector<int> intervals = script.intervals(element);
    now.intervals.clear();
    for (int interval : intervals) now.intervals.push_back(script.elementHash(interval));
    // The intervals that agree from the front and the back stay; those
    // between are made anew, as are those that name what changed.
    // (A kept one may be null: the loader left it out, and its text is the same.)
    std::vector<XInterval*> kept(intervals.size(), nullptr);
    // Needed beside `kept`, where null may mean either "no counterpart" or "counterpart the loader
    // left out"; only the first has to be read.
    std::vector<char> agreed(intervals.size(), 0);
    std::vector<XInterval*> gone;
    if (was) {
        const Agreement same = agreement<uint64_t>(was->intervals, now.intervals, [](const uint64_t& h) { return h; });
        const size_t before = was->intervals.size();
        for (size_t i = 0; i < before; ++i) {
            XInterval* interval = was->loadedIntervals[i];
            if (i < same.front || i >= before - same.back) {
                // Intervals agreeing from the back are aligned by their distance from the end.
                // With 5 before, 4 now and back 2, old places 3 and 4 become 2 and 3.
                const size_t at = i < same.front ? i : i - before + intervals.size();
                kept[at] = interval;
                agreed[at] = 1;
            } else if (interval) {
                gone.push_back(interval);
            }
        }
    }
    now.loadedIntervals.assign(intervals.size(), nullptr);
    for (size_t i = 0; i < intervals.size(); ++i) {
        if (agreed[i] && !namesChanged(script, intervals[i])) {
            now.loadedIntervals[i] = kept[i];
            continue;
        }
        // The text agrees but names something changed, so the old interval is dropped and read
        // anew.
        if (kept[i]) gone.push_back(kept[i]);
        Fragment fragment(script, intervals[i]);
        if (fragment.node()) now.loadedIntervals[i] = tree_.readInterval(fragment.node()).release();
    }
    // In their written order: the timeline's sort orders them as the loader does.
    std::vector<XInterval*>& list = *now.loaded->getListIntervals();
    // Drops only the pointers; the kept intervals are put back just below.
    list.clear();
    for (XInterval* interval : now.loadedIntervals) {
        if (interval) now.loaded->addInterval(interval);
    }
    // Deleted last, when the layer's list no longer holds them.
    for (XInterval* interval : gone) delete interval;
}

// Pairs old and new layers by agreement from both ends, removes those without a successor, then
// keeps, rereads or creates each written layer. It moves data out of now_.layers, so the old
// snapshot is spent even if a later layer is refused.
bool XIncrementalLoad::applyLayers(const XScriptText& script, Snapshot& next, std::string& why) {
    const std::vector<int> written = script.layers();
    std::vector<uint64_t> hashes;
    for (int element : written) hashes.push_back(script.elementHash(element));
    std::vector<uint64_t> before;
    for (const Layer& layer : now_.layers) before.push_back(layer.hash);
    const Agreement same = agreement<uint64_t>(before, hashes, [](const uint64_t& h) { return h; });
    XLayerManager& manager = *tree_.getXLayerManager();
    std::vector<XLayer*>& loaded = *manager.getListLayers();
    bool touched = false;
    // Layers between those that agree: the old ones go unless there are as
    // many new ones, which then take their places one by one.
    const size_t oldMiddle = before.size() - same.back - same.front;
    const size_t newMiddle = hashes.size() - same.back - same.front;
    std::vector<Layer*> counterpart(written.size(), nullptr);
    for (size_t w = 0; w < written.size(); ++w) {
        if (w < same.front) {
            counterpart[w] = &now_.layers[w];
        } else if (w >= written.size() - same.back) {
            // Counts from the end: with 4 layers before and 3 now, the last new place 2 maps to 2
            // - 3 + 4 = 3.
            counterpart[w] = &now_.layers[w - written.size() + before.size()];
        } else if (oldMiddle == newMiddle) {
            counterpart[w] = &now_.layers[w];
        }
    }
    // With front 1 and back 1, going from 4 layers to 3 leaves middles of 2 and 1: both old middle
    // layers are deleted and one new layer is made, without trying to match them.
    if (oldMiddle != newMiddle) {
        for (size_t j = same.front; j < before.size() - same.back; ++j) {
            XLayer* gone = now_.layers[j].loaded;
            loaded.erase(std::remove(loaded.begin(), loaded.end(), gone), loaded.end());
            delete gone;
            touched = true;
        }
    }
    next.layers.resize(written.size());
    for (size_t w = 0; w < written.size(); ++w) {
        Layer& layer = next.layers[w];
        Layer* was = counterpart[w];
        const int order = script.child(written[w], "Order");
        layer.hash = hashes[w];
        layer.order = order < 0 ? 0 : std::atoi(script.value(order).c_str());
        // The names are searched in the whole layer's text, so one interval naming something
        // changed sends the layer to applyLayer, which still keeps the others.
        if (was && was->hash == layer.hash && !namesChanged(script, written[w])) {
            layer.loaded = was->loaded;
            layer.intervals = std::move(was->intervals);
            layer.loadedIntervals = std::move(was->loadedIntervals);
            continue;
        }
        if (script.child(written[w], "Intervals") < 0) {
            why = "a layer has no <Intervals>";
            return false;
        }
        touched = true;
        if (!was) {
            auto fresh = std::make_unique<XLayer>(layer.order);
            layer.loaded = fresh.get();
            // The manager's list takes ownership at once, so the new layer is not lost if a later
            // one is refused.
            loaded.push_back(fresh.release());
        } else {
            layer.loaded = was->loaded;
        }
        applyLayer(script, written[w], was, layer);
    }
    if (touched) {
        // In written order with their written orders, then sorted and
        // numbered as the loader does.
        loaded.clear();
        for (Layer& layer : next.layers) {
            // Set on the unchanged layers too, since an earlier numbering may have replaced their
            // written orders and the sort has to compare like with like.
            layer.loaded->setOrder(layer.order);
            loaded.push_back(layer.loaded);
        }
        manager.endInsertion();
    }
    return true;
}
