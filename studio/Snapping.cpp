/*
 * Finds the nearest mark by a linear search; a span tries both of its edges.
 */
#include "Snapping.h"

#include <cmath>

float Snapping::snap(float time, float reach) const {
    float best = time;
    float distance = reach;
    for (float mark : marks_) {
        const float d = std::fabs(mark - time);
        if (d <= distance) {
            distance = d;
            best = mark;
        }
    }
    return best;
}

float Snapping::snapSpan(float start, float end, float offset, float reach) const {
    const float from = start + offset;
    const float to = end + offset;
    const float a = snap(from, reach);
    const float b = snap(to, reach);
    const bool startSnaps = a != from;
    const bool endSnaps = b != to;
    // Span 2 to 5, offset 0.9, reach 0.2, marks 3 and 6.05: the start is nearer, so the offset
    // becomes 1.
    if (startSnaps && (!endSnaps || std::fabs(a - from) <= std::fabs(b - to))) return a - start;
    if (endSnaps) return b - end;
    return offset;
}
