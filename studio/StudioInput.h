// The window's events, as the engine hands them over, fed to the interface:
// the pointer, its buttons and wheel, keys and typed text. Events are kept in
// the order they came and handed over a press or a release per frame, so a
// click, a drag or a shortcut that came in faster than the frames (a quick
// hand, a scripted one) is seen whole, each step where it happened.
#pragma once

#include <cstddef>
#include <vector>

#include "quenda/Input.h"

class StudioInput {
public:
    StudioInput() { queue_.reserve(64); }
    // Tells the interface which keys are which.
    static void mapKeys();
    void handle(const quenda::InputEvent& event) { queue_.push_back(event); }
    // Hands what came in since the last frame to the interface, up to and
    // with the first press or release; the rest waits for the next frame.
    void beginFrame();
    // Events still waiting for a frame.
    size_t pending() const { return queue_.size() - next_; }
    // How many frames in a row were handed no event.
    int quietFrames() const { return quiet_; }

private:
    static bool isPressOrRelease(const quenda::InputEvent& event);
    // Hands one event to the interface; true when it was a press or a release.
    static bool apply(const quenda::InputEvent& event, float& wheelX, float& wheelY);

    std::vector<quenda::InputEvent> queue_;
    size_t next_ = 0;  // the first event no frame has seen
    int quiet_ = 0;
};
