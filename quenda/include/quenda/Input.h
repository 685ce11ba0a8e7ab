// What the user does in the engine's window, for a host that draws an
// interface of its own over or beside the frame.
#pragma once

#include <functional>

namespace quenda {

struct InputEvent {
    enum class Kind { MouseMove, MouseDown, MouseUp, Wheel, Text, KeyDown, KeyUp, Resize };
    Kind kind = Kind::MouseMove;
    float x = 0.0f;    // the pointer in window pixels; for Wheel, the steps across
    float y = 0.0f;    // for Wheel, the steps away from the user
    int button = 0;    // 0 left, 1 right, 2 middle
    int clicks = 1;    // 2 for the second press of a double click
    int scancode = 0;  // the key's place on a standard (USB) keyboard
    int width = 0;     // Resize: the window's new size in pixels
    int height = 0;
    char text[32] = {};  // Text: UTF-8
};

// Keys by their USB usage numbers, as InputEvent::scancode gives them.
enum Scancode : int {
    kKeyA = 4,
    kKeyS = 22,
    kKeyY = 28,
    kKeyZ = 29,
    kKeyReturn = 40,
    kKeyEscape = 41,
    kKeyBackspace = 42,
    kKeyTab = 43,
    kKeySpace = 44,
    kKeyInsert = 73,
    kKeyHome = 74,
    kKeyPageUp = 75,
    kKeyDelete = 76,
    kKeyEnd = 77,
    kKeyPageDown = 78,
    kKeyRight = 79,
    kKeyLeft = 80,
    kKeyDown = 81,
    kKeyUp = 82,
    kKeyLeftCtrl = 224,
    kKeyLeftShift = 225,
    kKeyLeftAlt = 226,
    kKeyRightCtrl = 228,
    kKeyRightShift = 229,
    kKeyRightAlt = 230,
};

using InputListener = std::function<void(const InputEvent&)>;

namespace seams {
// Puts the event in the window's event queue, as the user's hand would: the
// next pump hands it to the listener. False without a window.
bool pushInput(const InputEvent& event);
// Closes the window as its close button does: the next pump sees it.
bool pushClose();
}  // namespace seams

}  // namespace quenda
