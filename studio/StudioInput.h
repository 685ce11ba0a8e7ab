// The window's events, as the engine hands them over, fed to the interface:
// the pointer, its buttons and wheel, keys and typed text. A press and
// release that both come before a frame still count as a click.
#pragma once

#include "quenda/Input.h"

class StudioInput {
public:
    // Tells the interface which keys are which.
    static void mapKeys();
    void handle(const quenda::InputEvent& event);
    // Hands what came in since the last frame to the interface.
    void beginFrame();

private:
    static constexpr int kButtons = 3;
    bool down_[kButtons] = {};
    bool pressed_[kButtons] = {};
    float wheelX_ = 0.0f;
    float wheelY_ = 0.0f;
};
