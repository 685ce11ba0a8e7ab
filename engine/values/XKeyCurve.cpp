/*
 * Maps element names to keyed curves and calculates the straight and stepped ways between two
 * keys.
 */
#include "values/XKeyCurve.h"

#include <algorithm>

const std::vector<std::string>& XKeyCurve::kinds() {
    // create() tests these same names, so a new kind has to be added in both places.
    static const std::vector<std::string> names = {"XCosinus", "XLinear", "XStep"};
    return names;
}

bool XKeyCurve::isKind(const std::string& element) {
    return std::find(kinds().begin(), kinds().end(), element) != kinds().end();
}

std::unique_ptr<XCosinusInterp> XKeyCurve::create(const std::string& element) {
    if (element == "XCosinus") return std::make_unique<XCosinusInterp>();
    if (element == "XLinear") return std::make_unique<XKeyCurve>(Shape::Linear);
    if (element == "XStep") return std::make_unique<XKeyCurve>(Shape::Step);
    return nullptr;
}

float XKeyCurve::between(size_t a, size_t b, float mu) const {
    const std::vector<CI_Point>& points = getPoints();
    if (shape_ == Shape::Step) return mu < 1.0f ? points[a].y : points[b].y;
    // Keys of 2 and 6 at mu = 0.25 give 1.5 + 1.5 = 3.
    return (1.0f - mu) * points[a].y + mu * points[b].y;
}
