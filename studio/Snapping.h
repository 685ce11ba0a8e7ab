// Where a dragged time lands: on the nearest mark within reach (a beat or
// bar of the music's grid, another interval's edge, the playhead), or where
// the pointer put it when no mark is near or snapping is off.
#pragma once

#include <vector>

class Snapping {
public:
    void clear() { marks_.clear(); }
    void add(float time) { marks_.push_back(time); }
    // The mark nearest `time` within `reach` seconds, else `time`.
    float snap(float time, float reach) const;
    // For a span moved whole: the offset that puts its start or its end,
    // whichever lands nearer, on a mark; `offset` itself when neither can.
    float snapSpan(float start, float end, float offset, float reach) const;

private:
    std::vector<float> marks_;
};
