#pragma once

#include <string>

namespace Galvet {

// A screen resolution as the launcher's list names it, "<width>x<height>".
class ScreenRes {
public:
    ScreenRes(int width, int height) : _width(width), _height(height) {}

    // Reads "1024x768"; false, and nothing changed, for text of another form.
    bool SetResolutionByString(const std::string& text);

    int _width;
    int _height;
};

}  // namespace Galvet
