#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "quenda/Types.h"
#include "values/ixVector.h"

// Lenient text-to-value reading: nothing is rejected, anything unreadable is 0.
class XUtil {
public:
    // The leading number of the text, as the C library's atof reads it in the
    // classic locale; 0 when the text does not start with one.
    static double readNumber(const char* text);
    static double readNumber(const std::string& text) { return readNumber(text.c_str()); }

    static void parseFloat(const std::string& text, float* value);
    // `digits` hexadecimal digits from the start of the text; 0 when one of
    // them is not a hexadecimal digit or the text is shorter.
    static uint32_t hexStringToDword(const std::string& text, int digits);
    // "x,y,z": a missing part repeats one that is there (see the .cpp).
    static void parseVector3(const std::string& text, ixVector3* value);
    static void parseVector3(const std::string& text, Vector3* value);
    // "x,y": x before the first comma, y after the last.
    static void parseVector2(const std::string& text, float* x, float* y);
};

// Writes text with &, < and > escaped, so that a written document parses
// again and reads back the same text.
struct XmlText {
    explicit XmlText(const std::string& text) : text(text) {}
    const std::string& text;
};
std::ostream& operator<<(std::ostream& os, const XmlText& text);
