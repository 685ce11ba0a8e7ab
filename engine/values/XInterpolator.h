#pragma once

#include <cstdint>

#include <string>

#include "values/ixVector.h"

class XCurve;

enum XInterpType : int32_t {
    XINTERP_FLOAT = 2,
    XINTERP_FLOAT2 = 3,
    XINTERP_FLOAT3 = 4,
};

// Turns progress into a value: the curve's output blends a start and an end
// value, per component, without clamping.
class XInterpolator {
public:
    XInterpolator() = default;

    void create(const char* name, XInterpType type, float start, float end, XCurve* curve);
    void create(const char* name, XInterpType type, int start, int end, XCurve* curve);
    void create(const char* name, XInterpType type, const ixVector2* start, const ixVector2* end, XCurve* curve);
    void create(const char* name, XInterpType type, const ixVector3* start, const ixVector3* end, XCurve* curve);

    // A missing curve reads as s = t, so the value blends linearly.
    void getValue(float t, float* out) const;
    void getValue(float t, int* out) const;
    void getValue(float t, ixVector2* out) const;
    void getValue(float t, ixVector3* out) const;

    void getInitValue(float* out) const { *out = values_[0]; }
    void getInitValue(int* out) const;
    void getInitValue(ixVector2* out) const { *out = ixVector2{values_[0], values_[2]}; }
    void getInitValue(ixVector3* out) const { *out = ixVector3{values_[0], values_[2], values_[4]}; }
    void getEndValue(float* out) const { *out = values_[1]; }
    void getEndValue(int* out) const;
    void getEndValue(ixVector2* out) const { *out = ixVector2{values_[1], values_[3]}; }
    void getEndValue(ixVector3* out) const { *out = ixVector3{values_[1], values_[3], values_[5]}; }

    void setInitValue(const float* in) { values_[0] = *in; }
    void setInitValue(const int* in) { values_[0] = static_cast<float>(*in); }
    void setInitValue(const ixVector2* in);
    void setInitValue(const ixVector3* in);
    void setEndValue(const float* in) { values_[1] = *in; }
    void setEndValue(const int* in) { values_[1] = static_cast<float>(*in); }
    void setEndValue(const ixVector2* in);
    void setEndValue(const ixVector3* in);

    XInterpType getInterpolatorType() const { return type_; }
    const XCurve* getCurve() const { return curve_; }
    const std::string& getName() const { return name_; }

private:
    float shape(float t) const;
    float blend(float s, int component) const {
        return (1.0f - s) * values_[2 * component] + s * values_[2 * component + 1];
    }

    std::string name_;
    XCurve* curve_ = nullptr;  // not owned
    XInterpType type_ = XINTERP_FLOAT;
    float values_[6] = {0, 0, 0, 0, 0, 0};  // x start, x end, y start, y end, z start, z end
};

// Float to int, truncated toward zero; NaN gives 0 and values beyond the
// range of int stop at its ends.
int truncateToInt(float value);
