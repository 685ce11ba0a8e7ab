/*
 * Paints the closed drop-down as a framed field, an arrow strip, the chosen item's text and a
 * focus frame, leaving the menu's behaviour to Fl_Choice.
 */
#include "FlatChoice.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace Galvet {
namespace {
const int kArrowWidth = 17;
}

FlatChoice::FlatChoice(int x, int y, int w, int h) : Fl_Choice(x, y, w, h) {
    box(FL_BORDER_BOX);
    down_box(FL_BORDER_BOX);
}

void FlatChoice::draw() {
    const bool active = active_r() != 0;
    draw_box(FL_BORDER_BOX, active ? FL_BACKGROUND2_COLOR : fl_inactive(FL_BACKGROUND2_COLOR));

    // The arrow's area keeps the dialog's colour, inside the frame.
    const int ax = x() + w() - 1 - kArrowWidth;
    fl_color(active ? color() : fl_inactive(color()));
    // One pixel is left free at the top, right and bottom for the frame.
    fl_rectf(ax, y() + 1, kArrowWidth, h() - 2);
    fl_color(active ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    const int cx = ax + kArrowWidth / 2;
    const int cy = y() + h() / 2;
    fl_polygon(cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 2);

    const Fl_Menu_Item* item = mvalue();
    // Without a selection mvalue() is null and the field stays blank.
    if (item && item->label()) {
        fl_font(textfont(), textsize());
        fl_color(active ? textcolor() : fl_inactive(textcolor()));
        // The width ends at the arrow strip, and clipping keeps a long label off it.
        fl_draw(item->label(), x() + 6, y() + 1, ax - x() - 6, h() - 2, FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    }
    if (Fl::focus() == this) draw_focus(FL_BORDER_BOX, x() + 1, y() + 1, ax - x() - 1, h() - 2);
}

}  // namespace Galvet
