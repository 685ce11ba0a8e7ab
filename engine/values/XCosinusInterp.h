#pragma once

#include <string>
#include <vector>

#include "values/XCurve.h"

struct CI_Point {
    float x, y;
};

// A curve through points, eased between neighbours with a half cosine.
class XCosinusInterp : public XCurve {
public:
    XCosinusInterp() : XCurve(1) {}

    // Inserts in x order; a point with an x already present is ignored.
    void AddPoint(float x, float y);
    const std::vector<CI_Point>& getPoints() const { return points_; }
    // All points at once, as AddPoint takes them one by one.
    void setPoints(const std::vector<CI_Point>& points);

    float GetValue(float t) override;
    // An XCosinus element with Name and a Points element of Point children.
    void saveXML(std::ostream& os) override;
    std::string getTypeString() override { return "XCosinus"; }

private:
    float GetCosinusInterolation(size_t a, size_t b, float mu) const;

    std::vector<CI_Point> points_;
};
