/*
 * Builds the interpolator a modifier takes its values from: each rebuildInterpolator() overload
 * asks for a fresh one and fills it with the type, both ends and the curve, vector ends going by
 * address.
 */
#include "modifiers/BaseModifier.h"

XInterpolator* BaseModifier::freshInterpolator() {
    // Pointers got earlier from getInterpolator() dangle from here on.
    delete interpolator_;
    interpolator_ = new XInterpolator;
    return interpolator_;
}

void BaseModifier::rebuildInterpolator(XInterpType type, float start, float end, XCurve* curve) {
    freshInterpolator()->create("", type, start, end, curve);
}

void BaseModifier::rebuildInterpolator(XInterpType type, int start, int end, XCurve* curve) {
    freshInterpolator()->create("", type, start, end, curve);
}

void BaseModifier::rebuildInterpolator(XInterpType type, const ixVector2& start, const ixVector2& end,
                                       XCurve* curve) {
    freshInterpolator()->create("", type, &start, &end, curve);
}

void BaseModifier::rebuildInterpolator(XInterpType type, const ixVector3& start, const ixVector3& end,
                                       XCurve* curve) {
    freshInterpolator()->create("", type, &start, &end, curve);
}
