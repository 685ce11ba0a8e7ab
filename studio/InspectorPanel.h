// The fields of the selected interval and of its effect, each changed in
// place; a change is applied to the picture at once.
#pragma once

#include <string>

class LiveShow;
class XEditModel;
struct StudioState;

class InspectorPanel {
public:
    void draw(StudioState& state, XEditModel& model, LiveShow& live);

private:
    void effectFields(StudioState& state, XEditModel& model, LiveShow& live);
    char buffer_[256] = {};
};
