/*
 * Provides a 512-step sine table for one turn and a seeded pseudo-random generator.
 */
#include "quenda/CXMth.h"

#include <cmath>

CXMth::CXMth() {
    for (int i = 0; i < 512; ++i) sinus_[i] = static_cast<float>(std::sin(i * (2.0 * M_PI / 512.0)));
}

uint16_t CXMth::Rnd() {
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<uint16_t>(seed_ >> 16);
}
