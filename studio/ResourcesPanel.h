// The show's resources by kind and name; the selected one renamed, its
// references in the script following (or the rename refused, with why), or
// removed when nothing names it; a new one of a chosen kind added.
#pragma once

#include <string>
#include <vector>

#include "FieldTable.h"

class LiveShow;
class XEditModel;
struct StudioState;

class ResourcesPanel {
public:
    void draw(StudioState& state, XEditModel& model, LiveShow& live);

private:
    // The line that adds a resource of a kind chosen from the library's.
    void addition(StudioState& state, XEditModel& model, LiveShow& live);
    // Applies an edit that was made (or says why it was not).
    static void applied(bool made, const std::string& done, const std::string& error, StudioState& state,
                        LiveShow& live);

    std::string selected_;
    std::vector<std::string> kinds_;  // the library's resource kinds, read once
    int kind_ = 0;
    char newName_[128] = {};
    FieldTable fields_;
    char name_[128] = {};
};
