// A sync track: values keyed by the music's rows, as a sync editor keys
// them, each key easing to the next as its interpolation says. Its value
// follows the row the show time falls in (rows counted as the grid counts
// them), so a show plays its saved tracks as the editor played them.
#pragma once

#include <cstdint>
#include <vector>

#include "music/XMusicCurve.h"

enum XTrackInterpolation : uint8_t {
    XTRACK_STEP = 0,    // the key's value until the next key
    XTRACK_LINEAR = 1,  // a straight line to the next
    XTRACK_SMOOTH = 2,  // t t (3 - 2 t): eased at both ends
    XTRACK_RAMP = 3,    // t squared: eased at the start
};

struct XTrackKey {
    uint32_t row;
    float value;
    uint8_t interpolation;
};

class XTrackCurve : public XMusicCurve {
public:
    static constexpr int32_t kKind = 3;

    XTrackCurve() : XMusicCurve(kKind) {}

    // Sets the key at `row`, replacing one there.
    void setKey(uint32_t row, float value, uint8_t interpolation);
    // No effect when there is no key at `row`.
    void deleteKey(uint32_t row);
    void clearKeys() { keys_.clear(); }
    // In row order.
    const std::vector<XTrackKey>& getKeys() const { return keys_; }

    // The value at a row position: before the first key the first value,
    // after the last the last, 0 without keys. An interpolation other than
    // the four holds its value like a step.
    float valueAt(double row) const;

    float GetValue(float t) override;
    // A track element with Name and one Key (Row, Value, Interpolation) a
    // key; values written so that they read back the same.
    void saveXML(std::ostream& os) override;
    std::string getTypeString() override { return "track"; }

protected:
    void readSettings(XmlNode* node) override;

private:
    std::vector<XTrackKey> keys_;
};
