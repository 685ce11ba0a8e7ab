/*
 * Answers whether a key is down or was just pressed: from the test script when it answers, else
 * from the device's state, looked up by scancode. On the device's path a key outside the table
 * reads as up. pressKey goes the other way and puts events in the window's queue, so the queries
 * see its tap only after the next pump.
 */
#include "quenda/CXKbd.h"

#include "Device.h"
#include "SeamsDetail.h"
#include "quenda/Platform.h"

namespace {

// Keys by their USB usage numbers, the scancodes every backend counts in.
const int kUnknown = 0;

// Letters, and the digits 1 to 9, run in the same order in both numberings, so an offset is
// enough: 'S' gives 4 + 18 = 22 and '3' gives 30 + 2 = 32. Zero follows 9 among the USB usages,
// hence its own case, here and on the keypad.
int scancodeOf(int vk) {
    if (vk >= '1' && vk <= '9') return 30 + (vk - '1');
    if (vk == '0') return 39;
    if (vk >= 'A' && vk <= 'Z') return quenda::kKeyA + (vk - 'A');
    if (vk >= VK_F1 && vk <= VK_F12) return 58 + (vk - VK_F1);
    if (vk == 96) return 98;                            // keypad 0
    if (vk >= 97 && vk <= 105) return 89 + (vk - 97);  // keypad 1 to 9
    switch (vk) {
        case VK_BACK: return quenda::kKeyBackspace;
        case VK_TAB: return quenda::kKeyTab;
        case VK_RETURN: return quenda::kKeyReturn;
        case VK_SHIFT: return quenda::kKeyLeftShift;
        case VK_CONTROL: return quenda::kKeyLeftCtrl;
        case VK_MENU: return quenda::kKeyLeftAlt;
        case VK_PAUSE: return 72;
        case VK_ESCAPE: return quenda::kKeyEscape;
        case VK_SPACE: return quenda::kKeySpace;
        case VK_PRIOR: return quenda::kKeyPageUp;
        case VK_NEXT: return quenda::kKeyPageDown;
        case VK_END: return quenda::kKeyEnd;
        case VK_HOME: return quenda::kKeyHome;
        case VK_LEFT: return quenda::kKeyLeft;
        case VK_UP: return quenda::kKeyUp;
        case VK_RIGHT: return quenda::kKeyRight;
        case VK_DOWN: return quenda::kKeyDown;
        case VK_INSERT: return quenda::kKeyInsert;
        case VK_DELETE: return quenda::kKeyDelete;
        default: return kUnknown;
    }
}

}  // namespace

int CXKbd::KeyPressed(int vk) const {
    bool down = false;
    if (quenda::seams::detail::scriptedKey(vk, down)) {
        // A key the script holds down counts as pressed only where it goes down, so the state
        // before is asked for too.
        bool before = false;
        quenda::seams::detail::scriptedKeyBefore(vk, before);
        return down && !before ? 1 : 0;
    }
    const int code = scancodeOf(vk);
    if (code == kUnknown) return 0;
    return device_.pressed(code) ? 1 : 0;
}

int CXKbd::KeyState(int vk) const {
    bool down = false;
    if (quenda::seams::detail::scriptedKey(vk, down)) return down ? 1 : 0;
    const int code = scancodeOf(vk);
    if (code == kUnknown) return 0;
    // A key pressed and let go between two pumps is down for the frame
    // after them: however short a press, it is seen once.
    if (device_.pressed(code)) return 1;
    // Shift, Ctrl and Alt are either of the pair.
    if (code == quenda::kKeyLeftShift && device_.keyDown(quenda::kKeyRightShift)) return 1;
    if (code == quenda::kKeyLeftCtrl && device_.keyDown(quenda::kKeyRightCtrl)) return 1;
    if (code == quenda::kKeyLeftAlt && device_.keyDown(quenda::kKeyRightAlt)) return 1;
    return device_.keyDown(code) ? 1 : 0;
}

namespace quenda {
namespace seams {

// Both events are queued before any pump, so by the time KeyState looks the key is up again; it is
// the device's record of presses that still shows the tap.
bool pressKey(int vk) {
    const int code = scancodeOf(vk);
    if (code == kUnknown) return false;
    InputEvent event;
    event.kind = InputEvent::Kind::KeyDown;
    event.scancode = code;
    if (!pushInput(event)) return false;
    event.kind = InputEvent::Kind::KeyUp;
    return pushInput(event);
}

}  // namespace seams
}  // namespace quenda
