/*
 * Replaces two X11 properties of a window that already has an X id: its type and its Motif hints.
 */
#include "ToolWindow.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

namespace Galvet {
namespace {

// The Motif hints record that window managers read for functions and
// decorations.
struct MotifHints {
    // Xlib takes format 32 data as an array of C longs, even where a long has 64 bits; the five
    // fields match the count passed below.
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};
const unsigned long kHintsFunctions = 1, kHintsDecorations = 2;
const unsigned long kFunctionMove = 4, kFunctionClose = 32;
const unsigned long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16;

}  // namespace

void markAsToolWindow(Fl_Window& window) {
    const Window xid = fl_xid(&window);
    if (!xid) return;
    Atom type = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(fl_display, xid, XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    // The flags come to 1 | 2 = 3, so both masks apply; functions are 4 | 32 = 36, move and close
    // alone.
    MotifHints hints = {kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionClose,
                        kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    const Atom motif = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, xid, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints), 5);
    // Xlib buffers requests; this sends them now.
    XFlush(fl_display);
}

}  // namespace Galvet
