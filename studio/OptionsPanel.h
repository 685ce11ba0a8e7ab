// The show's own settings that an open window can take at once, from
// options.xml: the background colour, drawn with a colour picker. A change
// is a step of undo like any edit of the script, and saves with it.
#pragma once

#include <functional>

class ScreenSpots;
class XEditModel;
struct StudioState;

class OptionsPanel {
public:
    // `applied` is called after every change of the options' text; the
    // colour field is noted in `spots` as "colour".
    void draw(StudioState& state, XEditModel& options, ScreenSpots& spots, const std::function<void()>& applied);

private:
    bool step_ = false;  // a drag in the picker is under way
};
