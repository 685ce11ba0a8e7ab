#pragma once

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

    void Vector3Add(Vector3* a, const Vector3* b) const;            // a = a + b
    void Vector3Sub(Vector3* a, const Vector3* b) const;            // a = a - b
    void Vector3CrossProduct(Vector3* a, const Vector3* b) const;   // a = a x b
    float Vector3DotProduct(const Vector3* a, const Vector3* b) const;
    float Vector3Module(const Vector3* v) const;
    // Scales v to unit length. `length` is v's length when the caller knows
    // it; 0 means "compute it". A zero vector stays zero.
    void Vector3Normalize(Vector3* v, float length) const;
    void Vector3EscalarDivide(Vector3* v, float k) const;           // v = v / k

private:
    float sinus_[512];
    uint32_t seed_ = 1;
};
