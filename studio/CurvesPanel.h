// A curve's keys over time and value (the selected effect's own curve when
// it follows one through keys, or one chosen from the list): a key is dragged, added with a double
// click and removed with a right click; the way from key to key is one of
// the library's keyed kinds, chosen from a list. The picture follows while a
// key moves. Where the playhead stands in the selected interval, a mark
// shows its progress and the curve's value there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScreenSpots.h"

class XCosinusInterp;

class LiveShow;
class XEditModel;
struct StudioState;

class CurvesPanel {
public:
    void draw(StudioState& state, XEditModel& model, LiveShow& live);
    // Where the last frame drew key `key`, in window pixels; false when it
    // drew no such key.
    bool keyAt(int key, float& x, float& y) const;
    // Where the last frame drew the list of kinds (`choice` -1) or, while
    // it is open, its `choice`-th kind; false when it drew none.
    bool kindAt(int choice, float& x, float& y) const;
    // The progress and the curve's value the last frame marked at the
    // playhead; false when it marked none.
    bool atPlayhead(float& t, float& value) const {
        t = playheadT_, value = playheadValue_;
        return atPlayhead_;
    }

    ~CurvesPanel();

private:
    // The kind list; a choice changes the curve's kind as one step.
    void kindChoice(StudioState& state, XEditModel& model, LiveShow& live);
    // The library's own curve of the panel's curve, to draw its shape.
    XCosinusInterp* shape(const XEditModel& model, const std::string& curve);
    // The first keyed curve the effect's modifiers use (empty when none),
    // looked up again only when the effect or the text changed.
    const std::string& keyedCurve(const XEditModel& model, const std::string& effect);

    int dragging_ = -1;
    std::string followed_;  // the selected effect whose curve the panel took up
    std::string keyedCurve_;
    std::string keyedOf_;  // the effect and revision keyedCurve_ was found for
    uint64_t keyedRevision_ = ~uint64_t{0};
    std::unique_ptr<XCosinusInterp> shape_;
    std::string shapeOf_;  // the curve and kind shape_ was made for
    uint64_t shapeRevision_ = ~uint64_t{0};
    ScreenSpots spots_;             // the list of kinds and, while it is open, its entries
    std::vector<float> keyScreen_;  // x, y of each key drawn
    bool atPlayhead_ = false;
    float playheadT_ = 0.0f;
    float playheadValue_ = 0.0f;
};
