#pragma once

#include <FL/Fl_Choice.H>

namespace Galvet {

// A drop-down list drawn flat: a white field with a one-pixel frame and a
// plain arrow, instead of FLTK's raised and sunken boxes.
class FlatChoice : public Fl_Choice {
public:
    FlatChoice(int x, int y, int w, int h);

protected:
    void draw() override;
};

}  // namespace Galvet
