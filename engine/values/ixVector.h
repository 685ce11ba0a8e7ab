#pragma once

// Script values: two and three 32-bit floats.
struct ixVector2 {
    float x, y;
};

struct ixVector3 {
    float x, y, z;
};
