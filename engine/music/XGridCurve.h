// The music's grid at the show time: the part of the beat or bar gone by
// (0 to 1), or the number of the beat, bar or row (0 the first).
#pragma once

#include "music/XMusicCurve.h"

class XGridCurve : public XMusicCurve {
public:
    enum Measure { BEAT_PHASE, BAR_PHASE, BEAT, BAR, ROW };

    explicit XGridCurve(Measure measure) : measure_(measure) {}

    float GetValue(float t) override;
    void saveXML(std::ostream& os) override;
    // "beatphase", "barphase", "beat", "bar" or "row".
    std::string getTypeString() override;
    Measure getMeasure() const { return measure_; }

private:
    Measure measure_;
};
