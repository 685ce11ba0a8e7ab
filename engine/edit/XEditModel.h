// The editing model of a show's script: every edit an author makes in the
// studio, each undoable, applied to the script's own text so that what the
// author wrote and the edits did not touch (comments, order, layout) stays
// as it was. It knows no window.
//
// Layers are counted in the order the script writes them, intervals in the
// order their layer writes them, curve keys in the order the curve writes
// them. Every operation returns false with the reason when it cannot be
// made, and then changes nothing.
#pragma once

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "edit/XScriptText.h"

struct XIntervalText {
    float start = 0.0f;
    float end = 0.0f;
    std::string effect;
};

struct XCurveKey {
    float x = 0.0f;
    float y = 0.0f;
};

class XEditModel {
public:
    // Starts over with a script's text as it was read: nothing to undo,
    // nothing unsaved.
    bool open(const std::string& text, std::string& error);
    const XScriptText& script() const { return script_; }
    const std::string& text() const { return script_.text(); }
    // True while the text differs from the one opened or saved last.
    bool modified() const { return script_.text() != saved_; }

    // What the script holds, as the timeline and the curve panel show it.
    int layerCount() const { return static_cast<int>(script_.layers().size()); }
    std::vector<XIntervalText> intervals(int layer) const;
    std::vector<XCurveKey> keys(const std::string& curve) const;

    // Intervals: new times (a move keeps the length, a resize changes one
    // edge), new ones, gone ones, and one taken to another layer.
    bool setIntervalTimes(int layer, int interval, float start, float end, std::string& error);
    bool addInterval(int layer, const XIntervalText& interval, std::string& error);
    bool deleteInterval(int layer, int interval, std::string& error);
    bool moveIntervalToLayer(int layer, int interval, int target, std::string& error);
    // Layers: a new one drawn over all others, a gone one with its intervals.
    bool addLayer(std::string& error);
    bool deleteLayer(int layer, std::string& error);
    // Two layers change places: each takes the other's intervals and all
    // else it holds, and keeps its own Order, so the written order and the
    // drawing order change together.
    bool swapLayers(int layer, int other, std::string& error);

    // A field of the item named `item` in `section` ("Resources", "Effects",
    // "Constants", "Curves"). `path` goes down from the item through child
    // names separated by '/', each with an optional "#n" for the n-th of
    // that name (counted from 0): "Modifiers/LinkToRotation#1/PosEnd". A
    // field the item lacks is added after its siblings.
    bool setField(const std::string& section, const std::string& item, const std::string& path,
                  const std::string& value, std::string& error);

    // A field anywhere under the document's root, by the same kind of path
    // ("Screen/ClearColor"): for documents whose parts have no names.
    bool setPath(const std::string& path, const std::string& value, std::string& error);
    // The text of that field; empty when there is none.
    std::string valueAt(const std::string& path) const;

    // The kind of a curve: its element's name ("XCosinus"); empty when there
    // is no such curve.
    std::string curveKind(const std::string& curve) const;
    // Makes a keyed curve one of another keyed kind (XKeyCurve::kinds()), its
    // keys kept: the way from key to key takes the new kind's shape.
    bool setCurveKind(const std::string& curve, const std::string& kind, std::string& error);

    // The keys of a keyed curve (XCosinus, XLinear, XStep).
    bool setKey(const std::string& curve, int key, XCurveKey value, std::string& error);
    bool addKey(const std::string& curve, XCurveKey value, std::string& error);
    bool deleteKey(const std::string& curve, int key, std::string& error);

    // Renames a resource and every reference to it; refused when the new
    // name is taken or empty.
    bool renameResource(const std::string& from, const std::string& to, std::string& error);
    // A new resource of a kind ("Texture", "Obj3D"...) with only its name,
    // after the others: its fields are then set one by one. Refused when the
    // name is empty or taken.
    bool addResource(const std::string& kind, const std::string& name, std::string& error);
    // Takes a resource out; refused, with what still names it, while an
    // effect or another resource does.
    bool deleteResource(const std::string& name, std::string& error);

    // Edits between the two make one step of undo (a drag is one step,
    // however many times it moved).
    void beginStep();
    void endStep();
    // Told each time a step of undo is made, so that an editor of several
    // documents can undo their steps in the order they were made.
    void onStep(std::function<void()> made) { stepMade_ = std::move(made); }
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    bool undo();
    bool redo();

    // Writes the text to `path` at once (a temporary file renamed over it),
    // the file it replaces kept as `path` + "~"; false with the reason, and
    // the file as it was.
    bool save(const std::string& path, std::string& error);

    // Numbers as the script writes them: the shortest text that reads back
    // as the same float.
    static std::string number(float value);

private:
    using Step = std::vector<XTextEdit>;

    // Runs one operation: its edits join the step, or are taken back when
    // it fails.
    bool run(const std::function<bool()>& body);
    bool replace(size_t at, size_t length, const std::string& with, std::string& error);
    bool replaceContent(int element, const std::string& value, std::string& error);
    // Puts `element` (one element's text) as the last child of `parent`,
    // on a line of its own as its siblings stand.
    bool appendChild(int parent, const std::string& element, std::string& error);
    // Takes the element out, with its line when it stands alone on it.
    bool removeElement(int element, std::string& error);
    // The blanks one level of the script is indented by.
    std::string indentUnit() const;
    int findLayer(int layer, std::string& error) const;
    int findInterval(int layer, int interval, std::string& error) const;
    int findPoints(const std::string& curve, std::string& error) const;
    int findField(int item, const std::string& path, bool create, std::string& error);
    // The fields of effects and other resources that name the resource.
    std::vector<int> referencesTo(const std::string& resource) const;
    // False, with why, when `name` cannot name a resource.
    bool freeResourceName(const std::string& name, std::string& error) const;
    void commit();

    XScriptText script_;
    std::string saved_;
    Step pending_;
    int depth_ = 0;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    std::function<void()> stepMade_;
};
