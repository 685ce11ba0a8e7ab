#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/Object3D.h"

namespace quenda {

// A model whose whole mesh moves from keyframe to keyframe, as the Quake II
// (MD2) and Quake III (MD3) formats store it. Coordinates are turned the way
// the other formats' are (z mirrored), so every object faces alike.
struct KeyframeModel {
    struct Surface {
        std::string name;     // the MD3 surface's name; empty in MD2
        std::string texture;  // the texture the file names for it, as written
    };
    std::vector<Surface> surfaces;  // one material slot each
    std::vector<OFace> faces;       // texture coordinates per corner, slot = surface
    Keyframes frames;
};

// True when the bytes begin as an MD2 or MD3 file.
bool isKeyframeModel(const std::vector<uint8_t>& bytes);
// Reads an MD2 or MD3 file; false with `error` set when it is damaged.
bool readKeyframeModel(const std::vector<uint8_t>& bytes, KeyframeModel& model, std::string& error);

}  // namespace quenda
