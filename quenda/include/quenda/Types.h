// Plain records the engine takes by address.
#pragma once

struct Vector3 {
    float x, y, z;
};

struct Sphere3 {
    Vector3 center;
    float radius;
};
