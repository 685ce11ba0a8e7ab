// The level of a band of frequencies in the music at the show time: the
// amplitude of what sounds between Low and High Hz (a sine of amplitude A
// in the band reads A). With Smoothing, a half-life in seconds, the level
// rises at once and falls by half in that time.
#pragma once

#include <cstdint>
#include <vector>

#include "music/XMusicCurve.h"

class XBandCurve : public XMusicCurve {
public:
    // The most seconds of music a smoothed level looks back over.
    static constexpr double kLongestLookBack = 10.0;

    float GetValue(float t) override;
    void saveXML(std::ostream& os) override;
    std::string getTypeString() override { return "band"; }

    float getLow() const { return low_; }
    float getHigh() const { return high_; }
    float getSmoothing() const { return smoothing_; }

protected:
    void readSettings(XmlNode* node) override;

private:
    // The band's level in one block of the spectrum, kept for the blocks
    // the smoothing looks back over.
    float levelOf(int64_t block);

    float low_ = 0;
    float high_ = 22050;
    float smoothing_ = 0;
    std::vector<int64_t> blocks_;  // which block each slot holds
    std::vector<float> levels_;
    int64_t lastBlock_ = INT64_MIN;
    float lastValue_ = 0;
};
