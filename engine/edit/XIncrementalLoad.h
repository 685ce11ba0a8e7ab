// Brings a loaded show in step with a changed text of its script without
// loading it again. The items whose text changed, and those that name an
// item whose meaning changed, are read again, each alone, by the registries'
// editing operations and the loader's own readers; every other item stays as
// it was loaded, its engine objects and files with it. An edit of one field
// of a show of thousands of items so costs a look at each item's text and the
// reading of one.
//
// What it cannot change in place it refuses, and the show is then to be
// loaded again as a whole: a soundtrack, a material or a loading image that
// changed; a constant added, taken out or renamed; an item put in or taken
// out of a section other than at its end, or an effect taken out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VestaraTree;
class XCurve;
class XInterval;
class XLayer;
class XResource;
class XScriptText;

class XIncrementalLoad {
public:
    explicit XIncrementalLoad(VestaraTree& tree) : tree_(tree) {}

    // Takes note of the script the show was loaded from, just after the
    // load. False when the loaded show is not item for item what the text
    // holds (the loader left an item out): nothing is then applied in place
    // until the next load.
    bool loaded(const XScriptText& script);

    // Brings the loaded show to `script`. False, with why, when a change
    // cannot be made in place: the show may then be half changed, and is to
    // be loaded again.
    bool apply(const XScriptText& script, std::string& why);

private:
    struct Item {
        uint64_t hash = 0;  // of the element's whole text
        int element = -1;   // in the script the snapshot was taken of
        std::string kind;   // the element's name
        std::string name;   // its Name
        bool file = false;  // it names a file
    };
    struct Layer {
        uint64_t hash = 0;
        int order = 0;  // as written
        XLayer* loaded = nullptr;
        std::vector<uint64_t> intervals;         // by written place
        std::vector<XInterval*> loadedIntervals;  // by written place; null where the loader left one out
    };
    struct Snapshot {
        std::vector<Item> constants, resources, curves, effects;
        std::vector<Layer> layers;
    };

    // The items of a section as `script` writes them.
    static std::vector<Item> items(const XScriptText& script, const char* section, const char* only = nullptr);
    // Which loaded resource each written one is; false when the registry does
    // not hold them as the loader would have read them.
    bool bindResources();
    bool bindLayers(const XScriptText& script);

    bool applyConstants(const XScriptText& script, Snapshot& next, std::string& why);
    bool applyResources(const XScriptText& script, Snapshot& next, std::string& why);
    bool applyCurves(const XScriptText& script, Snapshot& next, std::string& why);
    bool applyEffects(const XScriptText& script, Snapshot& next, std::string& why);
    bool applyLayers(const XScriptText& script, Snapshot& next, std::string& why);
    // A layer read again from its text: the intervals that changed, or that
    // name what changed, are made anew; the others stay.
    void applyLayer(const XScriptText& script, int element, const Layer* was, Layer& now);

    // True when the element's text names one of the names whose meaning
    // changed in this apply (as the whole text of an element).
    bool namesChanged(const XScriptText& script, int element) const;
    void changed(const std::string& name);
    // Unloads and deletes what lost its place in a registry.
    void bury();

    VestaraTree& tree_;
    Snapshot now_;
    std::vector<int> resourceSlots_;  // the registry's place of each written resource
    bool ready_ = false;
    // During an apply: the names whose meaning changed, and the items that
    // lost their places, kept until nothing points at them.
    std::vector<std::string> changed_;
    std::vector<XResource*> goneResources_;
    std::vector<XCurve*> goneCurves_;
};
