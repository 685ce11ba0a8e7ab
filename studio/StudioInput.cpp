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

void StudioInput::handle(const quenda::InputEvent& event) {
    ImGuiIO& io = ImGui::GetIO();
    using Kind = quenda::InputEvent::Kind;
    switch (event.kind) {
        case Kind::MouseMove:
            io.MousePos = ImVec2(event.x, event.y);
            break;
        case Kind::MouseDown:
        case Kind::MouseUp:
            io.MousePos = ImVec2(event.x, event.y);
            if (event.button >= 0 && event.button < kButtons) {
                down_[event.button] = event.kind == Kind::MouseDown;
                if (down_[event.button]) pressed_[event.button] = true;
            }
            break;
        case Kind::Wheel:
            wheelX_ += event.x;
            wheelY_ += event.y;
            break;
        case Kind::Text:
            io.AddInputCharactersUTF8(event.text);
            break;
        case Kind::KeyDown:
        case Kind::KeyUp:
            if (event.scancode >= 0 && event.scancode < IM_ARRAYSIZE(io.KeysDown)) {
                io.KeysDown[event.scancode] = event.kind == Kind::KeyDown;
            }
            break;
        case Kind::Resize:
            break;
    }
}

void StudioInput::beginFrame() {
    ImGuiIO& io = ImGui::GetIO();
    for (int b = 0; b < kButtons; ++b) {
        io.MouseDown[b] = down_[b] || pressed_[b];
        pressed_[b] = false;
    }
    io.MouseWheel = wheelY_;
    io.MouseWheelH = wheelX_;
    wheelX_ = wheelY_ = 0.0f;
    using namespace quenda;
    io.KeyCtrl = io.KeysDown[kKeyLeftCtrl] || io.KeysDown[kKeyRightCtrl];
    io.KeyShift = io.KeysDown[kKeyLeftShift] || io.KeysDown[kKeyRightShift];
    io.KeyAlt = io.KeysDown[kKeyLeftAlt] || io.KeysDown[kKeyRightAlt];
}
