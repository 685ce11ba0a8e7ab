// A curve's keys over time and value: a key is dragged, added with a double
// click and removed with a right click; the curve's value where the
// selected interval stands at the playhead is marked. The picture follows
// while a key moves.
#pragma once

#include <string>
#include <vector>

class LiveShow;
class XEditModel;
struct StudioState;

class CurvesPanel {
public:
    void draw(StudioState& state, XEditModel& model, LiveShow& live);
    // Where the last frame drew key `key`, in window pixels; false when it
    // drew no such key.
    bool keyAt(int key, float& x, float& y) const;

private:
    int dragging_ = -1;
    std::vector<float> keyScreen_;  // x, y of each key drawn
};
