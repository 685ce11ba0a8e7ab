// The fields of one item of the script (an effect with its modifiers, a
// resource) as a table of names and values, each value with the widget that
// fits it: a choice among the resources or curves that exist for a field that
// names one, a choice among the show folder's files for a file name, text for
// the rest. A problem check finds on a field's line is shown under it, in
// check's words. A change goes through the editing model, as one step.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class LiveShow;
class XEditModel;
class XScriptText;
struct StudioState;

class FieldTable {
public:
    // Which of an item's fields a table shows: all, those outside a child of
    // a name (an effect's own, its Modifiers left out), or those of one
    // element below it (one modifier), found by its path from the item
    // ("Modifiers/LinkToHFov#1").
    struct Part {
        std::string within;   // empty: the item itself
        std::string without;  // the name of a child of the item left out
    };

    // The fields of the item named `item` in `section` ("Effects", "Resources").
    void draw(const std::string& section, const std::string& item, StudioState& state, XEditModel& model,
              LiveShow& live, const Part& part = Part());
    // Once a frame, before the tables drawn in it.
    void beginFrame() { problemsShown_ = 0; }

    // How many of check's problems the last frame showed at fields.
    int problemsShown() const { return problemsShown_; }

    // The way down from `item` to `element` as setField takes it:
    // "Modifiers/LinkToRotation#1/PosEnd".
    static std::string pathTo(const XScriptText& script, int item, int element);

    // What a field holds, by its element's name.
    enum class Kind { Text, Resource, Curve, File };
    static Kind kindOf(const std::string& field);

private:
    // The line that adds a field by its name and value, below `within`.
    void addition(const std::string& section, const std::string& item, const std::string& within, StudioState& state,
                  XEditModel& model, LiveShow& live);
    // A choice among the names of a section's items; true with `chosen` set
    // when one was picked.
    static bool choose(const XScriptText& script, const char* section, const std::string& value, std::string& chosen);
    // The names of a section's items, as they stand now.
    static std::vector<std::string> names(const XScriptText& script, const char* section);
    // The show folder's files, relative to it, written with `separator`.
    void listFiles(const std::string& folder, char separator);
    // The line an element starts on, counted on from the item's.
    int lineOf(const XScriptText& script, int element);

    struct NewField {
        char name[64] = {};
        char value[256] = {};
    };
    char buffer_[256] = {};
    std::map<std::string, NewField> newFields_;  // by the part they are added to
    int problemsShown_ = 0;
    std::vector<std::string> files_;
    // Where the last line count stopped, so a frame counts each line once.
    uint64_t countedRevision_ = ~uint64_t{0};
    size_t countedAt_ = 0;
    int countedLine_ = 1;
};
