#pragma once

// Keyboard state, as of the last event pump (CQuenda::StillAlive).
class CXKbd {
public:
    // Non-zero while the virtual key is down.
    int KeyState(int vk) const;
};
