/*
 * Feeds queued window events into ImGui's IO state, at most one press or release a frame.
 * beginFrame walks the queue from next_, and apply writes an event into the IO and tells whether
 * it ends the frame's share. KeysDown is indexed by the engine's scancodes, so ImGui's named keys
 * work once mapKeys has filled KeyMap. The ImGui context must exist before either is called, and
 * beginFrame belongs before ImGui::NewFrame.
 */
#include "StudioInput.h"

#include <imgui.h>

void StudioInput::mapKeys() {
    ImGuiIO& io = ImGui::GetIO();
    using namespace quenda;
    const struct {
        ImGuiKey key;
        int scancode;
    } keys[] = {
        {ImGuiKey_Tab, kKeyTab},
        {ImGuiKey_LeftArrow, kKeyLeft},
        {ImGuiKey_RightArrow, kKeyRight},
        {ImGuiKey_UpArrow, kKeyUp},
        {ImGuiKey_DownArrow, kKeyDown},
        {ImGuiKey_PageUp, kKeyPageUp},
        {ImGuiKey_PageDown, kKeyPageDown},
        {ImGuiKey_Home, kKeyHome},
        {ImGuiKey_End, kKeyEnd},
        {ImGuiKey_Insert, kKeyInsert},
        {ImGuiKey_Delete, kKeyDelete},
        {ImGuiKey_Backspace, kKeyBackspace},
        {ImGuiKey_Space, kKeySpace},
        {ImGuiKey_Enter, kKeyReturn},
        {ImGuiKey_Escape, kKeyEscape},
        {ImGuiKey_A, kKeyA},
        {ImGuiKey_Y, kKeyY},
        {ImGuiKey_Z, kKeyZ},
    };
    for (const auto& k : keys) io.KeyMap[k.key] = k.scancode;
}

bool StudioInput::isPressOrRelease(const quenda::InputEvent& event) {
    using Kind = quenda::InputEvent::Kind;
    return event.kind == Kind::MouseDown || event.kind == Kind::MouseUp || event.kind == Kind::KeyDown ||
           event.kind == Kind::KeyUp;
}

bool StudioInput::apply(const quenda::InputEvent& event, float& wheelX, float& wheelY) {
    ImGuiIO& io = ImGui::GetIO();
    using Kind = quenda::InputEvent::Kind;
    switch (event.kind) {
        case Kind::MouseMove:
            io.MousePos = ImVec2(event.x, event.y);
            return false;
        case Kind::MouseDown:
        case Kind::MouseUp:
            io.MousePos = ImVec2(event.x, event.y);
            // A button ImGui has no slot for is dropped, and false lets the frame go on to the
            // next event.
            if (event.button < 0 || event.button >= IM_ARRAYSIZE(io.MouseDown)) return false;
            io.MouseDown[event.button] = event.kind == Kind::MouseDown;
            return true;
        case Kind::Wheel:
            wheelX += event.x;
            wheelY += event.y;
            return false;
        case Kind::Text:
            io.AddInputCharactersUTF8(event.text);
            return false;
        case Kind::KeyDown:
        case Kind::KeyUp:
            if (event.scancode < 0 || event.scancode >= IM_ARRAYSIZE(io.KeysDown)) return false;
            io.KeysDown[event.scancode] = event.kind == Kind::KeyDown;
            return true;
        case Kind::Resize:
            return false;
    }
    return false;
}

void StudioInput::beginFrame() {
    ImGuiIO& io = ImGui::GetIO();
    float wheelX = 0.0f, wheelY = 0.0f;
    // A press or a release gets a frame of its own: what came before it is
    // seen a frame earlier, what comes after it a frame later.
    const size_t first = next_;
    while (next_ < queue_.size()) {
        // With a move, a press and a release queued, the first frame takes the move alone, the
        // second the press and the third the release.
        if (isPressOrRelease(queue_[next_]) && next_ > first) break;
        if (apply(queue_[next_++], wheelX, wheelY)) break;
    }
    quiet_ = next_ == first ? quiet_ + 1 : 0;
    // Handed-over events stay in the vector until the last one is taken. Clearing it and next_
    // together keeps pending() from wrapping below zero.
    if (next_ == queue_.size()) {
        queue_.clear();
        next_ = 0;
    }
    io.MouseWheel = wheelY;
    io.MouseWheelH = wheelX;
    using namespace quenda;
    // Read after the events are applied, so a Ctrl pressed one frame is already held when the next
    // frame brings the Z.
    io.KeyCtrl = io.KeysDown[kKeyLeftCtrl] || io.KeysDown[kKeyRightCtrl];
    io.KeyShift = io.KeysDown[kKeyLeftShift] || io.KeysDown[kKeyRightShift];
    io.KeyAlt = io.KeysDown[kKeyLeftAlt] || io.KeysDown[kKeyRightAlt];
}
