#pragma once

#include <cstdint>

namespace quenda { class Device; }

// The 3D device: frame quality and, later, textures, camera and drawing state.
class CXH3d {
public:
    explicit CXH3d(quenda::Device& device);

    void Init();
    // 4x multisampling of the frame.
    void SetAntialias(bool on);
    bool GetAntialias() const;
    // Linear (true) or nearest sampling for every texture.
    void SetBilinealFiltering(bool on);
    bool GetBilinealFiltering() const;

private:
    quenda::Device& device_;
};
