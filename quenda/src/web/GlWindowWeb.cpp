/*
 * Opens a WebGL 2 context on the page's canvas and turns the browser's key, mouse and wheel
 * callbacks into input events. The callbacks put events in a queue, and pump, called by the
 * engine, hands them to the listener in order of arrival. Held keys are noted in the callback
 * itself, so keyDown can be ahead of the events still queued. The canvas size is compared with the
 * page's at open and at every pump. The callbacks carry a raw pointer to the window, so they are
 * removed before it is destroyed.
 */
#include "web/GlWindowWeb.h"

#include <emscripten.h>

#include <cmath>
#include <cstring>

#include "web/DomKeys.h"

namespace quenda {
namespace {

// The window the seams push into: set by a successful open, cleared when that same window is
// destroyed.
GlWindowWeb* openWindow = nullptr;

const double kDoubleClickMs = 500;
// Measured on each axis in canvas pixels, since onMouse scales positions before comparing them.
const float kDoubleClickPixels = 4;

// Keys the show answers that the browser would otherwise take for itself:
// scrolling the page, leaving the canvas, its own full screen.
bool showKey(int scancode) {
    // True makes onKey return EM_TRUE, on which Emscripten cancels the browser's default action.
    // Other keys keep theirs.
    switch (scancode) {
        case kKeySpace:
        case kKeyTab:
        case kKeyHome:
        case kKeyEnd:
        case kKeyPageUp:
        case kKeyPageDown:
        case kKeyLeft:
        case kKeyRight:
        case kKeyUp:
        case kKeyDown:
        case kKeyEscape:
        case 68:  // F11
            return true;
        default: return false;
    }
}

// The DOM counts the middle button as 1 and the right as 2; here the right is 1 and the middle 2.
// Any other number gives 0.
int buttonOf(unsigned short dom) { return dom == 2 ? 1 : dom == 1 ? 2 : 0; }

// One character that a key types, in UTF-8; the browser's names of other
// keys ("Enter", "Shift") are longer.
bool typesText(const EmscriptenKeyboardEvent& e) {
    // With one of these held the key is taken as a shortcut, not as text.
    if (e.ctrlKey || e.metaKey || e.altKey) return false;
    const unsigned char first = static_cast<unsigned char>(e.key[0]);
    if (first == 0) return false;
    // The first byte tells how long one UTF-8 character is. "é" starts with 0xC3, so 2 bytes are
    // expected and found; "Enter" starts below 0x80, so 1 is expected but 5 are found.
    const size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    return std::strlen(e.key) == length;
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::create() { return std::make_unique<GlWindowWeb>(); }

bool GlWindow::contextCurrent() { return emscripten_webgl_get_current_context() > 0; }

GlWindowWeb::~GlWindowWeb() {
    // A window opened later may have taken this place, and must keep it.
    if (openWindow == this) openWindow = nullptr;
    listen(false);
    if (context_) emscripten_webgl_destroy_context(context_);
}

bool GlWindowWeb::open(const Settings& settings, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // The frame is antialiased, where the options ask, before it reaches the canvas.
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context_ <= 0) {
        // Failure can be a negative number. Zero is what the destructor and makeCurrent take to
        // mean no context.
        context_ = 0;
        error = "this browser has no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    // Textures of floats are drawn into by shaders' buffers; the music's may be filtered.
    emscripten_webgl_enable_extension(context_, "EXT_color_buffer_float");
    emscripten_webgl_enable_extension(context_, "OES_texture_float_linear");
    // Clearing the vector in pump keeps this capacity, so the queue itself does not allocate for
    // up to 64 events between pumps.
    queue_.reserve(64);
    openWindow = this;
    listen(true);
    // The page decides the canvas size; the width and height in the settings do not enter here.
    followPageSize();
    setTitle(settings.title);
    if (settings.fullScreen) setFullScreen(true, settings.width, settings.height);
    return true;
}

void GlWindowWeb::listen(bool on) {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    // A null callback removes the handler set before. Keys are listened for on the window, so the
    // canvas needs no focus, and so are button releases, which may happen off the canvas.
    void* self = on ? this : nullptr;
    emscripten_set_keydown_callback(window, self, EM_TRUE, on ? onKey : nullptr);
    emscripten_set_keyup_callback(window, self, EM_TRUE, on ? onKey : nullptr);
    emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, on ? onMouse : nullptr);
    emscripten_set_mouseup_callback(window, self, EM_TRUE, on ? onMouse : nullptr);
    emscripten_set_mousemove_callback(kCanvas, self, EM_TRUE, on ? onMouse : nullptr);
    emscripten_set_wheel_callback(kCanvas, self, EM_TRUE, on ? onWheel : nullptr);
}

void GlWindowWeb::makeCurrent() {
    if (context_ && emscripten_webgl_get_current_context() != context_) emscripten_webgl_make_context_current(context_);
}

void GlWindowWeb::drawableSize(int& width, int& height) const {
    width = width_;
    height = height_;
}

void GlWindowWeb::followPageSize() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // CSS pixels become device pixels: 800 wide at a ratio of 1.5 gives 1200.
    const int width = static_cast<int>(std::lround(cssWidth * ratio));
    const int height = static_cast<int>(std::lround(cssHeight * ratio));
    // A canvas with no area keeps the last size. An unchanged size must stop here too, because
    // setting a canvas's size clears it even when the numbers are the same.
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    const bool first = width_ == 0;
    width_ = width;
    height_ = height;
    // The first size is the starting state, not a change, so no event tells of it.
    if (first) return;
    InputEvent resized;
    resized.kind = InputEvent::Kind::Resize;
    resized.width = width;
    resized.height = height;
    // When called from pump, this goes behind the events already waiting and is delivered in the
    // same pump.
    push(resized);
}

void GlWindowWeb::setTitle(const char* title) {
    title_ = title ? title : "";
    emscripten_set_window_title(title_.c_str());
}

void GlWindowWeb::setFullScreen(bool on, int, int) {
    // The browser is asked each time, since the user can leave full screen without going through
    // this method.
    if (on == fullScreen()) return;
    if (on) {
        // Browsers grant full screen only within the user's own event: asked
        // from a frame, it waits for the next one (the key's release).
        emscripten_request_fullscreen(kStage, EM_TRUE);
    } else {
        emscripten_exit_fullscreen();
    }
}

bool GlWindowWeb::fullScreen() const {
    EmscriptenFullscreenChangeEvent status;
    // The status is filled in only on success, so the result has to be tested first.
    return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isFullscreen;
}

void GlWindowWeb::pump(const InputListener& listener, bool* pressed, int count, bool& closed) {
    followPageSize();
    // The queue must not change during this loop: a listener may not push events, as growth would
    // invalidate the iteration.
    for (const InputEvent& event : queue_) {
        // Marks are set here and not cleared, so a key pressed and released between two pumps
        // still shows in `pressed`, though keyDown already says it is up.
        if (event.kind == InputEvent::Kind::KeyDown && event.scancode > 0 && event.scancode < count) {
            pressed[event.scancode] = true;
        }
        if (listener) listener(event);
    }
    queue_.clear();
    // `closed` is only ever raised here, and each request is reported by one pump.
    if (closeAsked_) closed = true;
    closeAsked_ = false;
}

bool GlWindowWeb::keyDown(int scancode) const { return scancode > 0 && scancode < kKeys && down_[scancode]; }

EM_BOOL GlWindowWeb::onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto* window = static_cast<GlWindowWeb*>(self);
    const int scancode = scancodeOfDomCode(e->code);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // A key with no known scancode makes no key event, but can still type text below.
    if (scancode > 0 && scancode < kKeys) {
        // A held key repeats its keydown; it went down once.
        if (!(down && e->repeat)) {
            InputEvent event;
            event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            event.scancode = scancode;
            window->push(event);
        }
        window->down_[scancode] = down;
    }
    // Repeats are let through here, so a held letter goes on typing. One press can give both a
    // KeyDown and a Text event.
    if (down && typesText(*e)) {
        InputEvent text;
        text.kind = InputEvent::Kind::Text;
        std::strncpy(text.text, e->key, sizeof text.text - 1);
        window->push(text);
    }
    return showKey(scancode) ? EM_TRUE : EM_FALSE;
}

EM_BOOL GlWindowWeb::onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* window = static_cast<GlWindowWeb*>(self);
    const double ratio = emscripten_get_device_pixel_ratio();
    InputEvent event;
    // The browser reports CSS pixels; scaled, positions match what drawableSize returns.
    event.x = static_cast<float>(e->targetX * ratio);
    event.y = static_cast<float>(e->targetY * ratio);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN: {
            event.kind = InputEvent::Kind::MouseDown;
            const double now = emscripten_get_now();
            const bool again = now - window->lastPress_ < kDoubleClickMs &&
                               std::fabs(event.x - window->lastX_) <= kDoubleClickPixels &&
                               std::fabs(event.y - window->lastY_) <= kDoubleClickPixels;
            event.clicks = again ? 2 : 1;
            // Forgetting the time after a double click makes the next press a first one: presses
            // at 1000, 1200 and 1400 ms count 1, 2, 1.
            window->lastPress_ = again ? 0 : now;
            window->lastX_ = event.x;
            window->lastY_ = event.y;
            break;
        }
        case EMSCRIPTEN_EVENT_MOUSEUP: event.kind = InputEvent::Kind::MouseUp; break;
        default: event.kind = InputEvent::Kind::MouseMove; break;
    }
    event.button = buttonOf(e->button);
    window->push(event);
    return EM_FALSE;
}

EM_BOOL GlWindowWeb::onWheel(int, const EmscriptenWheelEvent* e, void* self) {
    // Steps of the wheel: a hundred pixels, or three lines, or a page.
    const double per = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    InputEvent event;
    event.kind = InputEvent::Kind::Wheel;
    event.x = static_cast<float>(e->deltaX / per);
    // The DOM counts downward scrolling as positive, and here up is positive: a deltaY of -200
    // pixels gives 2 steps.
    event.y = static_cast<float>(-e->deltaY / per);
    static_cast<GlWindowWeb*>(self)->push(event);
    // Keeps the page from scrolling under the canvas.
    return EM_TRUE;
}

namespace seams {

bool pushInput(const InputEvent& event) {
    // With no window open the event is dropped and the caller told so.
    if (!openWindow) return false;
    openWindow->push(event);
    return true;
}

bool pushClose() {
    if (!openWindow) return false;
    openWindow->pushClose();
    return true;
}

}  // namespace seams
}  // namespace quenda
