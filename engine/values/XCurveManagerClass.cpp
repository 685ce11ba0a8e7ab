/*
 * Owns curves in one ordered list with a name index beside it; each change to the list is followed
 * by a notice to the index, because lookups by name search through both.
 */
#include "values/XCurveManagerClass.h"

#include <ostream>

XCurveManagerClass::~XCurveManagerClass() { freeCurves(); }

void XCurveManagerClass::addCurve(XCurve* curve) {
    if (!curve) return;
    curves_.push_back(curve);
    curve->registry_ = this;
    // Told after the push, so the list passed along already ends with the new curve.
    names_.added(curve, curves_);
}

XCurve* XCurveManagerClass::getCurve(const std::string& name) const { return names_.find(name, curves_); }

XCurve* XCurveManagerClass::getCurve(unsigned int index) const {
    return index < curves_.size() ? curves_[index] : nullptr;
}

void XCurveManagerClass::deleteCurve(const std::string& name) {
    // Survivors keep their order but close the gaps: deleting B from A, B, C moves C from index 2
    // to 1.
    std::vector<XCurve*> kept;
    for (XCurve* c : curves_) {
        if (c->getName() == name) {
            delete c;
        } else {
            kept.push_back(c);
        }
    }
    curves_.swap(kept);
    names_.invalidate();
}

XCurve* XCurveManagerClass::replaceCurve(unsigned int index, XCurve* with) {
    if (index >= curves_.size() || !with) return nullptr;
    XCurve* old = curves_[index];
    // The caller owns the old curve from here on, so renaming it must no longer reach this
    // registry's index.
    old->registry_ = nullptr;
    curves_[index] = with;
    with->registry_ = this;
    names_.invalidate();
    return old;
}

void XCurveManagerClass::freeCurves() {
    for (XCurve* c : curves_) delete c;
    curves_.clear();
    names_.invalidate();
}

void XCurveManagerClass::saveXML(std::ostream& os) const {
    os << "<Curves>\n" << std::flush;
    for (XCurve* c : curves_) c->saveXML(os);
    os << "</Curves>\n" << std::flush;
}
