/*
 * Interpolates a value along points kept in strictly ascending x. AddPoint maintains that order,
 * and GetValue relies on it to find the segment around t and the position mu within it. Outside
 * the points, or with fewer than two of them, the value is 0.
 */
#include "values/XCosinusInterp.h"

#include <cmath>
#include <ostream>

#include "script/XUtil.h"

void XCosinusInterp::AddPoint(float x, float y) {
    for (auto it = points_.begin(); it != points_.end(); ++it) {
        // The first point at a given x wins; a second one is dropped.
        if (it->x == x) return;
        if (it->x > x) {
            points_.insert(it, CI_Point{x, y});
            return;
        }
    }
    points_.push_back(CI_Point{x, y});
}

float XCosinusInterp::GetValue(float t) {
    if (points_.size() < 2) return 0.0f;
    if (t > points_.back().x || t < points_.front().x) return 0.0f;
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const CI_Point& p = points_[i];
        const CI_Point& q = points_[i + 1];
        if (p.x <= t && t <= q.x) {
            // AddPoint rejects equal x, so the divisor is not zero.
            const float mu = (t - p.x) / (q.x - p.x);
            return between(i, i + 1, mu);
        }
    }
    return 0.0f;
}

float XCosinusInterp::GetCosinusInterolation(size_t a, size_t b, float mu) const {
    const float c = static_cast<float>(std::cos(M_PI * mu));
    // Eases in and out: mu 0.25 gives m of about 0.146, so between y 0 and 10 the result is about
    // 1.46, not 2.5.
    const float m = (1.0f - c) * 0.5f;
    return (1.0f - m) * points_[a].y + m * points_[b].y;
}

void XCosinusInterp::saveXML(std::ostream& os) {
    const std::string kind = getTypeString();
    os << "\t<" << kind << ">\n" << std::flush;
    os << "\t\t<Name>" << XmlText(getName()) << "</Name>\n" << std::flush;
    os << "\t\t<Points>\n" << std::flush;
    for (const CI_Point& p : points_) os << "\t\t\t<Point>" << p.x << ',' << p.y << "</Point>\n" << std::flush;
    os << "\t\t</Points>\n" << std::flush;
    os << "\t</" << kind << ">\n" << std::flush;
}

void XCosinusInterp::setPoints(const std::vector<CI_Point>& points) {
    points_.clear();
    // Goes through AddPoint so that unsorted input is ordered.
    for (const CI_Point& p : points) AddPoint(p.x, p.y);
}
