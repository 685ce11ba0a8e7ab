#pragma once

#include <cmath>
#include <cstdint>

#include "quenda/Types.h"

// Math helpers: 512 angle units to a full turn, a deterministic 16-bit random
// sequence, and in-place vector operations.
class CXMth {
public:
    CXMth();

    float GetSinus(uint32_t angle) const { return sinus_[angle & 511u]; }
    float GetCosinus(uint32_t angle) const { return sinus_[(angle + 128u) & 511u]; }

    uint16_t Rnd();
    void SetRndSeed(uint32_t seed) { seed_ = seed; }
    // Where Rnd's sequence starts in a new engine.
    static constexpr uint32_t kFirstSeed = 1;

    // Inline: geometry modifiers call these for every vertex of every frame.
    void Vector3Add(Vector3* a, const Vector3* b) const {  // a = a + b
        a->x += b->x;
        a->y += b->y;
        a->z += b->z;
    }
    void Vector3Sub(Vector3* a, const Vector3* b) const {  // a = a - b
        a->x -= b->x;
        a->y -= b->y;
        a->z -= b->z;
    }
    void Vector3CrossProduct(Vector3* a, const Vector3* b) const {  // a = a x b
        const Vector3 r = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
        *a = r;
    }
    float Vector3DotProduct(const Vector3* a, const Vector3* b) const { return a->x * b->x + a->y * b->y + a->z * b->z; }
    float Vector3Module(const Vector3* v) const { return std::sqrt(Vector3DotProduct(v, v)); }
    // Scales v to unit length. `length` is v's length when the caller knows
    // it; 0 means "compute it". A zero vector stays zero.
    void Vector3Normalize(Vector3* v, float length) const {
        const float m = length > 0.0f ? length : Vector3Module(v);
        if (m > 0.0f) Vector3EscalarDivide(v, m);
    }
    void Vector3EscalarDivide(Vector3* v, float k) const {  // v = v / k
        v->x /= k;
        v->y /= k;
        v->z /= k;
    }

private:
    float sinus_[512];
    uint32_t seed_ = kFirstSeed;
};
