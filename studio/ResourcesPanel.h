// The show's resources by kind and name; the selected one renamed, its
// references in the script following (or the rename refused, with why).
#pragma once

#include <string>

#include "FieldTable.h"

class LiveShow;
class XEditModel;
struct StudioState;

class ResourcesPanel {
public:
    void draw(StudioState& state, XEditModel& model, LiveShow& live);

private:
    std::string selected_;
    FieldTable fields_;
    char name_[128] = {};
};
