#include "quenda/CXMth.h"

#include <cmath>

CXMth::CXMth() {
    for (int i = 0; i < 512; ++i) sinus_[i] = static_cast<float>(std::sin(i * (2.0 * M_PI / 512.0)));
}

uint16_t CXMth::Rnd() {
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<uint16_t>(seed_ >> 16);
}

void CXMth::Vector3Add(Vector3* a, const Vector3* b) const {
    a->x += b->x;
    a->y += b->y;
    a->z += b->z;
}

void CXMth::Vector3Sub(Vector3* a, const Vector3* b) const {
    a->x -= b->x;
    a->y -= b->y;
    a->z -= b->z;
}

void CXMth::Vector3CrossProduct(Vector3* a, const Vector3* b) const {
    const Vector3 r = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *a = r;
}

float CXMth::Vector3DotProduct(const Vector3* a, const Vector3* b) const {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

float CXMth::Vector3Module(const Vector3* v) const { return std::sqrt(Vector3DotProduct(v, v)); }

void CXMth::Vector3Normalize(Vector3* v, float length) const {
    const float m = length > 0.0f ? length : Vector3Module(v);
    if (m > 0.0f) Vector3EscalarDivide(v, m);
}

void CXMth::Vector3EscalarDivide(Vector3* v, float k) const {
    v->x /= k;
    v->y /= k;
    v->z /= k;
}
