// The script's named constants by kind, name and value; the selected one's
// value changed in place like any field.
#pragma once

#include <string>

#include "FieldTable.h"

class LiveShow;
class XEditModel;
struct StudioState;

class ConstantsPanel {
public:
    void draw(StudioState& state, XEditModel& model, LiveShow& live);

private:
    std::string selected_;
    FieldTable fields_;
};
