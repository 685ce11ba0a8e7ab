/*
 * Translates between SDL events and the engine's InputEvent, in both directions. toInputEvent
 * fills an event for the host and tells whether it is of use, while pushInput and pushClose queue
 * SDL events, so that made-up input runs through the same pump as real input. They address the
 * window whose GL context is current on the calling thread, so that context has to be made current
 * first.
 */
#include "InputEvents.h"

#include <cstring>

namespace quenda {

namespace {

// The engine counts left, right, middle as 0, 1, 2, while SDL puts middle before right. Other
// buttons, such as side buttons, become 0.
int buttonOf(Uint8 sdl) { return sdl == SDL_BUTTON_RIGHT ? 1 : sdl == SDL_BUTTON_MIDDLE ? 2 : 0; }

Uint8 sdlButton(int button) {
    return button == 1 ? SDL_BUTTON_RIGHT : button == 2 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
}

}  // namespace

bool toInputEvent(const SDL_Event& from, InputEvent& to) {
    // The pump reuses one InputEvent for its whole loop, so fields a case does not set would
    // otherwise keep the last event's values.
    to = InputEvent();
    switch (from.type) {
        case SDL_MOUSEMOTION:
            to.kind = InputEvent::Kind::MouseMove;
            to.x = static_cast<float>(from.motion.x);
            to.y = static_cast<float>(from.motion.y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            to.kind = from.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
            to.x = static_cast<float>(from.button.x);
            to.y = static_cast<float>(from.button.y);
            to.button = buttonOf(from.button.button);
            to.clicks = from.button.clicks;
            return true;
        case SDL_MOUSEWHEEL:
            to.kind = InputEvent::Kind::Wheel;
            to.x = static_cast<float>(from.wheel.x);
            to.y = static_cast<float>(from.wheel.y);
            // With flipped scrolling SDL reports the values reversed. Negating them gives the host
            // one meaning: a flipped -1 arrives as 1.
            if (from.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                to.x = -to.x;
                to.y = -to.y;
            }
            return true;
        case SDL_TEXTINPUT:
            to.kind = InputEvent::Kind::Text;
            std::strncpy(to.text, from.text.text, sizeof to.text - 1);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            to.kind = from.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            to.scancode = from.key.keysym.scancode;
            return true;
        case SDL_WINDOWEVENT:
            // SDL sends this one for changes by the user and by the program alike. Passing on
            // SDL_WINDOWEVENT_RESIZED as well would report a user's resize twice.
            if (from.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return false;
            to.kind = InputEvent::Kind::Resize;
            to.width = from.window.data1;
            to.height = from.window.data2;
            return true;
        default:
            return false;
    }
}

namespace seams {

bool pushInput(const InputEvent& event) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const Uint32 id = SDL_GetWindowID(window);
    // Zeroed, so fields not set below have a defined value and the text, copied one byte short of
    // its buffer, still ends in a null.
    SDL_Event sdl{};
    switch (event.kind) {
        case InputEvent::Kind::MouseMove:
            sdl.type = SDL_MOUSEMOTION;
            sdl.motion.windowID = id;
            // SDL takes whole units here, so the fraction is cut off: 10.7 becomes 10.
            sdl.motion.x = static_cast<Sint32>(event.x);
            sdl.motion.y = static_cast<Sint32>(event.y);
            break;
        case InputEvent::Kind::MouseDown:
        case InputEvent::Kind::MouseUp:
            sdl.type = event.kind == InputEvent::Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            sdl.button.windowID = id;
            sdl.button.button = sdlButton(event.button);
            sdl.button.state = event.kind == InputEvent::Kind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            sdl.button.clicks = static_cast<Uint8>(event.clicks);
            sdl.button.x = static_cast<Sint32>(event.x);
            sdl.button.y = static_cast<Sint32>(event.y);
            break;
        case InputEvent::Kind::Wheel:
            sdl.type = SDL_MOUSEWHEEL;
            sdl.wheel.windowID = id;
            // The direction stays at zero, SDL's normal one, so toInputEvent does not negate the
            // values on the way back.
            sdl.wheel.x = static_cast<Sint32>(event.x);
            sdl.wheel.y = static_cast<Sint32>(event.y);
            break;
        case InputEvent::Kind::Text:
            sdl.type = SDL_TEXTINPUT;
            sdl.text.windowID = id;
            std::strncpy(sdl.text.text, event.text, sizeof sdl.text.text - 1);
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
            sdl.type = event.kind == InputEvent::Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            sdl.key.windowID = id;
            sdl.key.state = event.kind == InputEvent::Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            sdl.key.keysym.scancode = static_cast<SDL_Scancode>(event.scancode);
            // A real key event carries the layout's key code beside the scancode, so it is looked
            // up here.
            sdl.key.keysym.sym = SDL_GetKeyFromScancode(sdl.key.keysym.scancode);
            break;
        case InputEvent::Kind::Resize:
            // The window itself is resized instead of an event being pushed. SDL then reports the
            // change of size on its own.
            SDL_SetWindowSize(window, event.width, event.height);
            return true;
    }
    // SDL returns 0 for an event that a filter dropped, and this counts as success. Only a
    // negative result is a failure.
    return SDL_PushEvent(&sdl) >= 0;
}

bool pushClose() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_Event sdl{};
    sdl.type = SDL_WINDOWEVENT;
    sdl.window.event = SDL_WINDOWEVENT_CLOSE;
    // Device::pump() compares this id with its own window's, so other devices stay open.
    sdl.window.windowID = SDL_GetWindowID(window);
    return SDL_PushEvent(&sdl) >= 0;
}

}  // namespace seams

}  // namespace quenda
