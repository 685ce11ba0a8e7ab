#pragma once

#include <iosfwd>

class XEffect;
class XLayer;

// A span of show time, both bounds inclusive, bound to one effect.
class XInterval {
public:
    XInterval() = default;
    XInterval(float start, float end, XEffect* effect) : start_(start), end_(end), effect_(effect) {}

    float getStartTime() const { return start_; }
    float getEndTime() const { return end_; }
    XEffect* getEffect() const { return effect_; }
    // The layer that holds the interval searches by time; it is told.
    void setStartTime(float start);
    void setEndTime(float end);
    void setEffect(XEffect* effect) { effect_ = effect; }

    bool contains(float time) const { return start_ <= time && end_ >= time; }
    bool operator<(const XInterval* other) const { return start_ < other->start_; }

    void saveXML(std::ostream& os) const;

private:
    friend class XLayer;

    float start_ = 0.0f;
    float end_ = 0.0f;
    XEffect* effect_ = nullptr;  // not owned; null when the script named no known effect
    XLayer* layer_ = nullptr;    // the layer that holds it
};
