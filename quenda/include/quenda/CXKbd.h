#pragma once

namespace quenda { class Device; }

// Keyboard state, as of the last event pump (CQuenda::StillAlive).
class CXKbd {
public:
    explicit CXKbd(const quenda::Device& device) : device_(device) {}

    // Non-zero while the virtual key is down, and for the frame after a
    // press however short.
    int KeyState(int vk) const;
    // Non-zero when the key went down during the last event pump (held keys
    // repeat nothing): for keys that act once per press.
    int KeyPressed(int vk) const;

private:
    const quenda::Device& device_;
};
