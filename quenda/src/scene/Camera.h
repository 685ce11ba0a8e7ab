#pragma once

#include <glm/glm.hpp>

#include "quenda/Types.h"

namespace quenda {

// The view: left-handed, x right, y up, z into the screen. Angles in
// degrees; a vertical field of view of 0 or less follows the horizontal one
// and the frame's aspect ratio.
class Camera {
public:
    void setPosition(const Vector3& eye, const Vector3& lookAt, const Vector3* up);
    void setProjection(float nearPlane, float farPlane, float hFov, float vFov);

    const glm::mat4& view() const { return view_; }
    glm::mat4 projection(float aspect) const;
    glm::vec3 eye() const { return eye_; }

private:
    glm::vec3 eye_{0.0f, 0.0f, -100.0f};
    glm::vec3 lookAt_{0.0f, 0.0f, 0.0f};
    glm::vec3 up_{0.0f, 1.0f, 0.0f};
    float near_ = 1.0f;
    float far_ = 1000.0f;
    float hFov_ = 60.0f;
    float vFov_ = 0.0f;
    // Kept with the position: particles ask for it once each.
    glm::mat4 view_ = viewMatrix(eye_, lookAt_, up_);

    static glm::mat4 viewMatrix(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up);
};

// The six planes of a view volume, for culling boxes.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    bool intersectsBox(const glm::vec3& min, const glm::vec3& max) const;

private:
    glm::vec4 planes_[6];
};

// Rotation of an object by angles of 512 units to a turn: z is applied
// first, then y, then x.
glm::mat4 objectMatrix(const Vector3& position, const Vector3& angles);

}  // namespace quenda
