// The fields of the selected interval and of its effect, each changed in
// place; a change is applied to the picture at once.
#pragma once

#include "FieldTable.h"

class LiveShow;
class XEditModel;
struct StudioState;

class InspectorPanel {
public:
    void draw(StudioState& state, XEditModel& model, LiveShow& live);
    const FieldTable& fields() const { return fields_; }

private:
    FieldTable fields_;
    bool timesStep_ = false;  // a drag of the interval's times is under way
};
