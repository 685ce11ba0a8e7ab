/*
 * Reads control points from text and evaluates a smooth curve through them. parse() replaces the
 * points and the closed flag of an earlier call, and at() only reads them, giving the origin while
 * there are none. Each segment is a cubic between two neighbouring points that also looks at one
 * point on either side, wrapped round on a closed path and made up by reflection at the ends of an
 * open one.
 */
#include "scene/PathCurve.h"

#include <cmath>
#include <sstream>

namespace quenda {

bool PathCurve::parse(const std::string& text) {
    points_.clear();
    closed_ = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        for (char& c : line) {
            if (c == ',' || c == '\t' || c == '\r') c = ' ';
        }
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        std::string first;
        if (!(in >> first)) continue;
        if (first == "closed") {
            closed_ = true;
            continue;
        }
        // A fresh stream, as the first word is already taken from the other; a line without three
        // numbers adds no point.
        std::istringstream whole(line);
        whole.imbue(std::locale::classic());
        glm::vec3 p;
        if (whole >> p.x >> p.y >> p.z) points_.push_back(p);
    }
    return !points_.empty();
}

glm::vec3 PathCurve::at(float p) const {
    const size_t n = points_.size();
    if (n == 0) return glm::vec3(0.0f);
    if (n == 1) return points_[0];
    // A closed path has no place at infinity: its start, as for NaN.
    if (std::isnan(p) || (closed_ && std::isinf(p))) p = 0.0f;
    const size_t segments = closed_ ? n : n - 1;
    if (closed_) {
        p -= std::floor(p);
    } else {
        p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
    }
    const float s = p * static_cast<float>(segments);
    size_t i = static_cast<size_t>(s);
    // p = 1 on an open path of 4 points gives s = 3 with only segments 0 to 2: held in the last
    // one, u becomes 1 and the last point comes out.
    if (i >= segments) i = segments - 1;
    const float u = s - static_cast<float>(i);
    auto point = [&](long k) -> glm::vec3 {
        // The added n brings a negative k into range: with 4 points, k = -1 becomes 3.
        if (closed_) return points_[static_cast<size_t>(((k % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n))];
        if (k < 0) return points_[0] * 2.0f - points_[1];  // reflected, so the ends are not bent
        if (k >= static_cast<long>(n)) return points_[n - 1] * 2.0f - points_[n - 2];
        return points_[static_cast<size_t>(k)];
    };
    const long k = static_cast<long>(i);
    const glm::vec3 p0 = point(k - 1), p1 = point(k), p2 = point(k + 1), p3 = point(k + 2);
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

}  // namespace quenda
