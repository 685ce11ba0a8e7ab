#include "values/XCurveManagerClass.h"

#include <ostream>

XCurveManagerClass::~XCurveManagerClass() { freeCurves(); }

void XCurveManagerClass::addCurve(XCurve* curve) {
    if (curve) curves_.push_back(curve);
}

XCurve* XCurveManagerClass::getCurve(const std::string& name) const {
    for (XCurve* c : curves_) {
        if (c->getName() == name) return c;
    }
    return nullptr;
}

XCurve* XCurveManagerClass::getCurve(unsigned int index) const {
    return index < curves_.size() ? curves_[index] : nullptr;
}

void XCurveManagerClass::deleteCurve(const std::string& name) {
    std::vector<XCurve*> kept;
    for (XCurve* c : curves_) {
        if (c->getName() == name) {
            delete c;
        } else {
            kept.push_back(c);
        }
    }
    curves_.swap(kept);
}

void XCurveManagerClass::freeCurves() {
    for (XCurve* c : curves_) delete c;
    curves_.clear();
}

void XCurveManagerClass::saveXML(std::ostream& os) const {
    os << "<Curves>\n" << std::flush;
    for (XCurve* c : curves_) c->saveXML(os);
    os << "</Curves>\n" << std::flush;
}
