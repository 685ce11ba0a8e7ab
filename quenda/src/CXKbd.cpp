/*
 * Answers key queries by Windows virtual-key code on top of SDL's scancodes. A key script, when
 * one is set, is asked first and SDL is then left out. KeyState tells whether a key is down,
 * KeyPressed whether it has just gone down, and pressKey queues a tap that reaches them through
 * the next pump.
 */
#include "quenda/CXKbd.h"

#include <SDL2/SDL.h>

#include "Device.h"
#include "SeamsDetail.h"
#include "quenda/Platform.h"

namespace {

SDL_Scancode scancodeOf(int vk) {
    // Virtual-key codes of digits and letters are their ASCII codes, but SDL puts 0 after 9, so it
    // is handled apart: '3' gives SDL_SCANCODE_1 + 2.
    if (vk >= '0' && vk <= '9') return vk == '0' ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1'));
    if (vk >= 'A' && vk <= 'Z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A'));
    if (vk >= VK_F1 && vk <= VK_F12) return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - VK_F1));
    // 96 to 105 are the keypad digits, where SDL again has 0 last: 98 gives SDL_SCANCODE_KP_1 + 1,
    // the keypad 2.
    if (vk >= 96 && vk <= 105) return vk == 96 ? SDL_SCANCODE_KP_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (vk - 97));
    switch (vk) {
        case VK_BACK: return SDL_SCANCODE_BACKSPACE;
        case VK_TAB: return SDL_SCANCODE_TAB;
        case VK_RETURN: return SDL_SCANCODE_RETURN;
        // Shift, control and alt have one code for both sides here; the left key stands for the
        // pair, and KeyState looks at the right one too.
        case VK_SHIFT: return SDL_SCANCODE_LSHIFT;
        case VK_CONTROL: return SDL_SCANCODE_LCTRL;
        case VK_MENU: return SDL_SCANCODE_LALT;
        case VK_PAUSE: return SDL_SCANCODE_PAUSE;
        case VK_ESCAPE: return SDL_SCANCODE_ESCAPE;
        case VK_SPACE: return SDL_SCANCODE_SPACE;
        case VK_PRIOR: return SDL_SCANCODE_PAGEUP;
        case VK_NEXT: return SDL_SCANCODE_PAGEDOWN;
        case VK_END: return SDL_SCANCODE_END;
        case VK_HOME: return SDL_SCANCODE_HOME;
        case VK_LEFT: return SDL_SCANCODE_LEFT;
        case VK_UP: return SDL_SCANCODE_UP;
        case VK_RIGHT: return SDL_SCANCODE_RIGHT;
        case VK_DOWN: return SDL_SCANCODE_DOWN;
        case VK_INSERT: return SDL_SCANCODE_INSERT;
        case VK_DELETE: return SDL_SCANCODE_DELETE;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

}  // namespace

int CXKbd::KeyPressed(int vk) const {
    bool down = false;
    if (quenda::seams::detail::scriptedKey(vk, down)) {
        bool before = false;
        quenda::seams::detail::scriptedKeyBefore(vk, before);
        // A script only knows up and down, so a press is a key that is down now and was not
        // before; holding it gives 1 once.
        return down && !before ? 1 : 0;
    }
    const SDL_Scancode code = scancodeOf(vk);
    if (code == SDL_SCANCODE_UNKNOWN) return 0;
    return device_.pressed(code) ? 1 : 0;
}

int CXKbd::KeyState(int vk) const {
    bool down = false;
    if (quenda::seams::detail::scriptedKey(vk, down)) return down ? 1 : 0;
    const SDL_Scancode code = scancodeOf(vk);
    // Without the video subsystem there is no keyboard state to read, so the key counts as up.
    if (code == SDL_SCANCODE_UNKNOWN || !SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    // A key pressed and let go between two pumps is down for the frame
    // after them: however short a press, it is seen once.
    if (device_.pressed(code)) return 1;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (code == SDL_SCANCODE_LSHIFT) return (keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT]) ? 1 : 0;
    if (code == SDL_SCANCODE_LCTRL) return (keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL]) ? 1 : 0;
    if (code == SDL_SCANCODE_LALT) return (keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT]) ? 1 : 0;
    return code < count && keys[code] ? 1 : 0;
}

namespace quenda {
namespace seams {

bool pressKey(int vk) {
    const SDL_Scancode code = scancodeOf(vk);
    if (code == SDL_SCANCODE_UNKNOWN || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    // Only a negative result is an error; SDL returns 0 for an event that a filter dropped. If the
    // press cannot be queued, no release is sent.
    if (SDL_PushEvent(&event) < 0) return false;
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    return SDL_PushEvent(&event) >= 0;
}

}  // namespace seams
}  // namespace quenda
