// A channel's note envelope: 1 at each note the module plays on the channel,
// halving every half-life after it, 0 before the channel's first note.
#pragma once

#include "music/XMusicCurve.h"

class XNoteCurve : public XMusicCurve {
public:
    // Without a HalfLife element.
    static constexpr float kHalfLife = 0.25f;

    float GetValue(float t) override;
    void saveXML(std::ostream& os) override;
    std::string getTypeString() override { return "note"; }

    // The channel as trackers number them: 1 is the first.
    int getChannel() const { return channel_; }
    float getHalfLife() const { return halfLife_; }
    void setChannel(int channel) { channel_ = channel; }
    void setHalfLife(float seconds) { halfLife_ = seconds; }

protected:
    void readSettings(XmlNode* node) override;

private:
    int channel_ = 1;
    float halfLife_ = kHalfLife;
};
