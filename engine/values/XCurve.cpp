#include "values/XCurve.h"

#include "values/XCurveManagerClass.h"

void XCurve::setName(const std::string& name) {
    if (!registry_) {
        name_ = name;
        return;
    }
    const std::string from = name_;
    name_ = name;
    registry_->renamed(this, from);
}
