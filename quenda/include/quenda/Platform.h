// Platform handles and key codes that the player passes through the engine.
#pragma once

#include <cstdint>

// Opaque handles. HINSTANCE has no meaning on Linux; HWND carries a native
// window id (an X11 window, say) that the engine can render into. A null HWND
// means "open our own window".
struct QuendaInstanceTag;
struct QuendaWindowTag;
using HINSTANCE = QuendaInstanceTag*;
using HWND = QuendaWindowTag*;

// Show commands, with their usual values.
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
};

// Virtual-key codes the player and tests use.
enum : int {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_PAUSE = 19,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_F1 = 112,
    VK_F11 = 122,
    VK_F12 = 123,
};
