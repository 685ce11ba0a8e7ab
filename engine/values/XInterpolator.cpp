/*
 * Stores a start and an end value per component and turns progress into a value in two steps:
 * shape() passes t through the curve, then blend() mixes one component's pair. The vector forms
 * run the curve once and use that result for x, y and z alike. The integer forms calculate in
 * float and truncate at the end.
 */
#include "values/XInterpolator.h"

#include <climits>
#include <cmath>

#include "values/XCurve.h"

int truncateToInt(float value) {
    // The checks precede the cast because converting NaN or an out-of-range float to int is
    // undefined in C++.
    if (std::isnan(value)) return 0;
    // The bound is 2^31, one above INT_MAX, which a float cannot hold exactly.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

void XInterpolator::create(const char* name, XInterpType type, float start, float end, XCurve* curve) {
    name_ = name ? name : "";
    type_ = type;
    curve_ = curve;
    values_[0] = start;
    values_[1] = end;
}

void XInterpolator::create(const char* name, XInterpType type, int start, int end, XCurve* curve) {
    // Large integers are rounded here: 16777217 becomes 16777216.0.
    create(name, type, static_cast<float>(start), static_cast<float>(end), curve);
}

void XInterpolator::create(const char* name, XInterpType type, const ixVector2* start, const ixVector2* end,
                           XCurve* curve) {
    // Fills slots 0 and 1 with x; y follows in 2 and 3.
    create(name, type, start->x, end->x, curve);
    values_[2] = start->y;
    values_[3] = end->y;
}

void XInterpolator::create(const char* name, XInterpType type, const ixVector3* start, const ixVector3* end,
                           XCurve* curve) {
    create(name, type, start->x, end->x, curve);
    values_[2] = start->y;
    values_[3] = end->y;
    values_[4] = start->z;
    values_[5] = end->z;
}

float XInterpolator::shape(float t) const { return curve_ ? curve_->GetValue(t) : t; }

void XInterpolator::getValue(float t, float* out) const { *out = blend(shape(t), 0); }

// From 0 to 10 with no curve, t = 0.59 blends to about 5.9 and gives 5.
void XInterpolator::getValue(float t, int* out) const { *out = truncateToInt(blend(shape(t), 0)); }

void XInterpolator::getValue(float t, ixVector2* out) const {
    const float s = shape(t);
    out->x = blend(s, 0);
    out->y = blend(s, 1);
}

void XInterpolator::getValue(float t, ixVector3* out) const {
    const float s = shape(t);
    out->x = blend(s, 0);
    out->y = blend(s, 1);
    out->z = blend(s, 2);
}

void XInterpolator::getInitValue(int* out) const { *out = truncateToInt(values_[0]); }
void XInterpolator::getEndValue(int* out) const { *out = truncateToInt(values_[1]); }

void XInterpolator::setInitValue(const ixVector2* in) {
    values_[0] = in->x;
    values_[2] = in->y;
}

void XInterpolator::setInitValue(const ixVector3* in) {
    values_[0] = in->x;
    values_[2] = in->y;
    values_[4] = in->z;
}

void XInterpolator::setEndValue(const ixVector2* in) {
    values_[1] = in->x;
    values_[3] = in->y;
}

void XInterpolator::setEndValue(const ixVector3* in) {
    values_[1] = in->x;
    values_[3] = in->y;
    values_[5] = in->z;
}
