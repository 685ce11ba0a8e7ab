#pragma once

#include <FL/Fl_Check_Button.H>

namespace Galvet {

// A check box drawn flat: a white square with a one-pixel frame, a tick
// when checked, and the text beside it.
class FlatCheckBox : public Fl_Check_Button {
public:
    FlatCheckBox(int x, int y, int w, int h, const char* text);

    static const int kGlyphSize = 13;

protected:
    void draw() override;
};

}  // namespace Galvet
