/*
 * Opens its own X connection and asks for news of the root window's children. Events queue up
 * until `shownWindows` drains them, joining each map event to the creation that carries the size.
 */
#include "MapWatcher.h"

#include <X11/Xlib.h>

MapWatcher::MapWatcher() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // Returns only once the server has the request, so a window created after the constructor is
    // not missed.
    XSync(display_, False);
}

MapWatcher::~MapWatcher() {
    if (display_) XCloseDisplay(display_);
}

std::vector<MapWatcher::Shown> MapWatcher::shownWindows() {
    if (!display_) return shown_;
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == CreateNotify) {
            created_.push_back(Created{event.xcreatewindow.window, event.xcreatewindow.width, event.xcreatewindow.height});
        } else if (event.type == MapNotify && !event.xmap.override_redirect) {
            Shown shown{event.xmap.window, 0, 0};
            for (const Created& c : created_) {
                if (c.id == shown.id) {
                    shown.width = c.width;
                    shown.height = c.height;
                }
            }
            shown_.push_back(shown);
        }
    }
    return shown_;
}
