/*
 * Builds the matrices a scene is drawn with and tests boxes against the volume they span. Camera
 * stores what its setters get and recomputes the view matrix at once, while the projection is made
 * on request because it depends on the frame's aspect ratio. Frustum takes a combined matrix apart
 * into planes, and objectMatrix places one object in the world.
 */
#include "scene/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace quenda {

void Camera::setPosition(const Vector3& eye, const Vector3& lookAt, const Vector3* up) {
    eye_ = glm::vec3(eye.x, eye.y, eye.z);
    lookAt_ = glm::vec3(lookAt.x, lookAt.y, lookAt.z);
    up_ = up ? glm::vec3(up->x, up->y, up->z) : glm::vec3(0.0f, 1.0f, 0.0f);
    view_ = viewMatrix(eye_, lookAt_, up_);
}

void Camera::setProjection(float nearPlane, float farPlane, float hFov, float vFov) {
    near_ = nearPlane;
    far_ = farPlane;
    hFov_ = hFov;
    vFov_ = vFov;
}

glm::mat4 Camera::viewMatrix(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& upHint) {
    glm::vec3 forward = target - eye;
    // With eye and target in one place there is no direction to normalise, so the view falls back
    // to +z.
    if (glm::dot(forward, forward) < 1e-12f) forward = glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec3 up = upHint;
    // An up parallel to the line of sight has no sideways direction.
    if (glm::length(glm::cross(glm::normalize(forward), up)) < 1e-6f) {
        up = std::fabs(forward.y) > 0.0f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    return glm::lookAtLH(eye, eye + forward, up);
}

glm::mat4 Camera::projection(float aspect) const {
    const float deg = static_cast<float>(M_PI) / 180.0f;
    const float hFov = hFov_ > 0.0f && hFov_ < 180.0f ? hFov_ : 60.0f;
    const float sx = 1.0f / std::tan(hFov * deg * 0.5f);
    // Without a vertical angle the aspect ratio sets it: 90 degrees across and an aspect of 2 give
    // sx = 1 and sy = 2.
    const float sy = vFov_ > 0.0f && vFov_ < 180.0f ? 1.0f / std::tan(vFov_ * deg * 0.5f) : sx * aspect;
    float n = near_ > 0.0f ? near_ : 0.01f;
    float f = far_ > n ? far_ : n + 1.0f;
    glm::mat4 p(0.0f);
    p[0][0] = sx;
    p[1][1] = sy;
    // Depth runs from -1 to 1: z = n yields -n over w = n, z = f yields f over w = f.
    p[2][2] = (f + n) / (f - n);
    p[2][3] = 1.0f;
    p[3][2] = -2.0f * f * n / (f - n);
    return p;
}

Frustum::Frustum(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside while -w <= x <= w, so r3 + r0 and r3 - r0 are not negative there. The
    // planes stay unnormalised, which is enough for a sign test.
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;
}

bool Frustum::intersectsBox(const glm::vec3& min, const glm::vec3& max) const {
    for (const glm::vec4& p : planes_) {
        // The corner farthest along the plane's normal.
        const glm::vec3 v(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z);
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0.0f) return false;
    }
    // True means "may be visible": a box just outside an edge of the volume can still pass all six
    // tests.
    return true;
}

glm::mat4 objectMatrix(const Vector3& position, const Vector3& angles) {
    const float unit = static_cast<float>(2.0 * M_PI / 512.0);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, position.z));
    m = glm::rotate(m, angles.x * unit, glm::vec3(1, 0, 0));
    m = glm::rotate(m, angles.y * unit, glm::vec3(0, 1, 0));
    m = glm::rotate(m, angles.z * unit, glm::vec3(0, 0, 1));
    return m;
}

}  // namespace quenda
