// Where the last frame drew the items a hand (or a test's scripted input)
// clicks on: a button, a list, an entry of a menu, by its label. Kept in a
// fixed table, so noting them costs no allocation.
#pragma once

#include <cstring>

class ScreenSpots {
public:
    // Forgets the last frame's items.
    void clear() { count_ = 0; }
    // Notes the item just drawn under `label`, a text that outlives the frame.
    void mark(const char* label);
    // The centre of the item noted under `label`; false when none was.
    bool find(const char* label, float& x, float& y) const {
        for (int i = 0; i < count_; ++i) {
            if (std::strcmp(spots_[i].label, label) != 0) continue;
            x = spots_[i].x;
            y = spots_[i].y;
            return true;
        }
        return false;
    }

private:
    struct Spot {
        const char* label;
        float x, y;
    };
    static constexpr int kMost = 16;
    Spot spots_[kMost] = {};
    int count_ = 0;
};
