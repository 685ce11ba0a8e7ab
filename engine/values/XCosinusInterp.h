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
    // An element of the curve's kind with Name and a Points element of Point
    // children.
    void saveXML(std::ostream& os) override;
    std::string getTypeString() override { return "XCosinus"; }

protected:
    // The value between points `a` and `b` at `mu` (0 at a, 1 at b): the
    // shape a kind of keyed curve gives the way from one key to the next.
    virtual float between(size_t a, size_t b, float mu) const { return GetCosinusInterolation(a, b, mu); }

private:
    float GetCosinusInterolation(size_t a, size_t b, float mu) const;

    std::vector<CI_Point> points_;
};
