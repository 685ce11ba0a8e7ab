/*
 * Paints the check button in layers: background, square, tick, label and, when it has the focus, a
 * frame around the text. The square and tick use dimmed colours when the widget or a parent is
 * inactive.
 */
#include "FlatCheckBox.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace Galvet {

FlatCheckBox::FlatCheckBox(int x, int y, int w, int h, const char* text) : Fl_Check_Button(x, y, w, h, text) {
    // A filled box repaints the background, so a tick or focus frame that
    // goes away leaves nothing behind.
    box(FL_FLAT_BOX);
}

void FlatCheckBox::draw() {
    const bool active = active_r() != 0;
    draw_box(box(), color());

    const int gx = x();
    // Centres the square vertically: a height of 24 leaves (24 - 13) / 2 = 5 pixels above it.
    const int gy = y() + (h() - kGlyphSize) / 2;
    fl_color(active ? FL_BACKGROUND2_COLOR : fl_inactive(FL_BACKGROUND2_COLOR));
    fl_rectf(gx, gy, kGlyphSize, kGlyphSize);
    const Fl_Color ink = active ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR);
    fl_color(ink);
    fl_rect(gx, gy, kGlyphSize, kGlyphSize);
    if (value()) {
        fl_line_style(FL_SOLID, 2);
        fl_line(gx + 3, gy + 6, gx + 5, gy + 9, gx + 10, gy + 3);
        // The line style is shared drawing state; without the reset, later lines would stay two
        // pixels wide.
        fl_line_style(0);
    }

    const int tx = gx + kGlyphSize + 4;
    draw_label(tx, y(), x() + w() - tx, h(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    if (Fl::focus() == this) {
        // fl_width measures in the current font, so the label's font must be set first.
        fl_font(labelfont(), labelsize());
        const int textWidth = static_cast<int>(fl_width(label() ? label() : "")) + 4;
        draw_focus(FL_FLAT_BOX, tx - 2, y() + 2, textWidth, h() - 4);
    }
}

}  // namespace Galvet
