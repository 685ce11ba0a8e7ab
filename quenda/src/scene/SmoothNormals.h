#pragma once

#include <cstdint>
#include <vector>

#include "quenda/Mesh.h"

namespace quenda {

// Normals for a mesh whose file gives none: each vertex takes the mean of the
// normals of the faces around its position, vertices nearer each other than
// a ten-thousandth of the mesh's size being one position (so that a seam of
// the texture stays smooth). `triangles` holds three vertex indices a face.
//
// Only adds, products, divisions and square roots, in one fixed order: the
// normals are the same to the bit in every build of the player. Effects that
// feed the normals back into the shape frame after frame (an attractor's
// pull) turn the last bit of a difference into another shape within seconds.
std::vector<OVertex> smoothNormals(const std::vector<OVertex>& positions, const std::vector<uint32_t>& triangles);

}  // namespace quenda
