/*
 * Declares an owning list of interpolators addressed by name; the pointers it hands out must not
 * be deleted by the caller.
 */
#pragma once

#include <vector>

#include "values/XInterpolator.h"

// A named list of interpolators for editing tools. It owns them.
class XInterpolatorManager {
public:
    XInterpolatorManager() = default;
    ~XInterpolatorManager() { freeInterpolators(); }
    // A copy would hold the same pointers, and both destructors would delete them.
    XInterpolatorManager(const XInterpolatorManager&) = delete;
    XInterpolatorManager& operator=(const XInterpolatorManager&) = delete;

    XInterpolator* addInterpolator(const char* name, XInterpType type, float start, float end, XCurve* curve);
    XInterpolator* addInterpolator(const char* name, XInterpType type, const ixVector3* start, const ixVector3* end,
                                   XCurve* curve);
    XInterpolator* addInterpolator(const char* name, XInterpType type, const ixVector2* start, const ixVector2* end,
                                   XCurve* curve);
    // Null when no name matches.
    XInterpolator* getInterpolator(const char* name) const;
    // Removes the first match; an unknown name changes nothing.
    void deleteInterpolator(const char* name);
    void freeInterpolators();

private:
    std::vector<XInterpolator*> interpolators_;
};
