#pragma once

namespace quenda { class Device; }

// 3D objects.
class CXO3d {
public:
    explicit CXO3d(quenda::Device& device);

    // Objects are shaded by the fixed light at the camera when on; unlit
    // (their plain material colour) when off. Off until switched on.
    void EnableLighting(int on);
    int LightingEnabled() const;

private:
    quenda::Device& device_;
};
