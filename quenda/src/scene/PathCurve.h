#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace quenda {

// A path through control points: one point "x y z" (or "x,y,z") per line,
// "#" comments, and an optional line "closed".
class PathCurve {
public:
    // False when the text holds no point.
    bool parse(const std::string& text);
    // Catmull-Rom through the points: p = 0 the first, p = 1 the last (the
    // first again when closed). Outside [0, 1] p is clamped, or wrapped
    // when the path is closed.
    glm::vec3 at(float p) const;

    const std::vector<glm::vec3>& points() const { return points_; }
    bool closed() const { return closed_; }

private:
    std::vector<glm::vec3> points_;
    bool closed_ = false;
};

}  // namespace quenda
