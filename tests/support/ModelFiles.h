#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Small model files written byte by byte, as the tools of old games wrote
// them, so that tests load real formats without anyone's real models.

using Point3 = std::array<float, 3>;

// A mesh whose vertices move frame by frame (one MD3 surface, or an MD2).
struct KeyframedMesh {
    std::string name;     // surface name
    std::string texture;  // the surface's shader name (MD3) or skin (MD2)
    std::vector<std::array<float, 2>> uv;                 // per vertex
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<std::vector<Point3>> frames;              // frames[f][v]
};

// A Quake III model: every surface must have the same number of frames.
std::string md3File(const std::string& name, const std::vector<KeyframedMesh>& surfaces);
// A Quake II model with one skin name; texture coordinates in a skin of
// 64 by 64 texels.
std::string md2File(const KeyframedMesh& mesh);

// A bar of two bones standing along +y from 0 to 20 (10 wide, in the xy
// plane): the lower half follows the root bone, the upper half the second
// bone, which turns a quarter turn about z at the knee (0, 10, 0) over one
// second. Vertices at the knee are weighted half and half.
std::string skinnedBarGltf();
// A square of side 20 in the xy plane, centred on the origin, with one
// morph target that lifts its two top corners by 10; the target's weight
// goes from 0 to 1 over one second.
std::string morphSquareGltf();

// Images of w by h in one colour: a TGA (uncompressed, 32 bits, top row
// first) and a JPEG.
std::string tgaFile(int w, int h, uint8_t r, uint8_t g, uint8_t b);
std::string jpgFile(int w, int h, uint8_t r, uint8_t g, uint8_t b);
