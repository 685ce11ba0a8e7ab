/*
 * Creates interpolators on the heap, keeps them in insertion order and finds them by a linear
 * search on the name. The addInterpolator forms share one template. The pointer they return still
 * belongs to the list and dangles once the interpolator is deleted or the list is freed.
 */
#include "values/XInterpolatorManager.h"

#include <string>

namespace {
// V is deduced from both start and end, so they must have the same type; it also selects the
// create overload.
template <class V>
XInterpolator* make(std::vector<XInterpolator*>& list, const char* name, XInterpType type, V start, V end,
                    XCurve* curve) {
    XInterpolator* i = new XInterpolator;
    i->create(name, type, start, end, curve);
    list.push_back(i);
    return i;
}
}  // namespace

XInterpolator* XInterpolatorManager::addInterpolator(const char* name, XInterpType type, float start, float end,
                                                     XCurve* curve) {
    return make(interpolators_, name, type, start, end, curve);
}

XInterpolator* XInterpolatorManager::addInterpolator(const char* name, XInterpType type, const ixVector3* start,
                                                     const ixVector3* end, XCurve* curve) {
    return make(interpolators_, name, type, start, end, curve);
}

XInterpolator* XInterpolatorManager::addInterpolator(const char* name, XInterpType type, const ixVector2* start,
                                                     const ixVector2* end, XCurve* curve) {
    return make(interpolators_, name, type, start, end, curve);
}

XInterpolator* XInterpolatorManager::getInterpolator(const char* name) const {
    // A null name looks for the empty name, which is how create stores a null one.
    const std::string wanted = name ? name : "";
    for (XInterpolator* i : interpolators_) {
        // Adding does not check for duplicates; the earliest wins.
        if (i->getName() == wanted) return i;
    }
    return nullptr;
}

void XInterpolatorManager::deleteInterpolator(const char* name) {
    XInterpolator* found = getInterpolator(name);
    if (!found) return;
    // The search compares pointers, so a later interpolator of the same name stays.
    for (auto it = interpolators_.begin(); it != interpolators_.end(); ++it) {
        if (*it == found) {
            interpolators_.erase(it);
            break;
        }
    }
    delete found;
}

void XInterpolatorManager::freeInterpolators() {
    for (XInterpolator* i : interpolators_) delete i;
    interpolators_.clear();
}
