/*
 * Turns script text into numbers, vectors and colours, and escapes text for writing. The vector
 * and float readers cut the text at its commas and pass each piece to readNumber, so they share
 * its leniency: bad text is reported through quenda::report and a value is still stored. Nothing
 * here throws or returns a failure for a bad value.
 */
#include "script/XUtil.h"

#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "quenda/Report.h"

namespace {

// Made once and kept for the whole run, so that a decimal point is read as '.' whatever locale the
// process has set.
locale_t classicLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

float numberIn(const std::string& text, size_t from, size_t count) {
    return static_cast<float>(XUtil::readNumber(text.substr(from, count)));
}

template <class V>
void readVector3(const std::string& text, V* value) {
    const size_t first = text.find(',');
    if (first == std::string::npos) {
        value->x = value->y = value->z = numberIn(text, 0, std::string::npos);
        return;
    }
    const size_t last = text.rfind(',');
    // "1,2" gives x 1, y 2 and z 2, as the one comma is both first and last; "1,2,3" gives y the
    // stretch between the two.
    value->x = numberIn(text, 0, first);
    // One comma: y is everything after it; more: the stretch up to the last.
    value->y = first == last ? numberIn(text, first + 1, std::string::npos)
                             : numberIn(text, first + 1, last - first - 1);
    value->z = numberIn(text, last + 1, std::string::npos);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

double XUtil::readNumber(const char* text) {
    if (!text) return 0.0;
    char* end = nullptr;
    const double value = strtod_l(text, &end, classicLocale());
    // A missing value is 0 without a word; text that is no number is told.
    const char* rest = end;
    while (*rest == ' ' || *rest == '\t' || *rest == '\n' || *rest == '\r') ++rest;
    // When no number is found, strtod_l leaves end at the start of the text. So empty or blank
    // text reaches the terminator and gives 0 unreported, "abc" is reported with 0, and "12px" is
    // reported with 12.
    if (*rest != '\0') {
        const char* first = text;
        while (*first == ' ' || *first == '\t' || *first == '\n' || *first == '\r') ++first;
        std::string shown(first);
        while (!shown.empty() && std::isspace(static_cast<unsigned char>(shown.back()))) shown.pop_back();
        std::ostringstream os;
        os << value;
        quenda::report("SCRIPT", "\"" + shown + "\" is not a number; " + os.str() + " is taken");
    }
    return value;
}

void XUtil::parseFloat(const std::string& text, float* value) { *value = static_cast<float>(readNumber(text)); }

uint32_t XUtil::hexStringToDword(const std::string& text, int digits) {
    if (digits < 1) return 0;
    uint32_t result = 0;
    for (int i = 0; i < digits; ++i) {
        // A position past the end of the text counts as a bad digit, so short text gives 0 as a
        // whole, not the part read so far.
        const int d = static_cast<size_t>(i) < text.size() ? hexDigit(text[static_cast<size_t>(i)]) : -1;
        if (d < 0) {
            if (!text.empty()) {
                quenda::report("SCRIPT", "\"" + text + "\" is no colour of " + std::to_string(digits) +
                                             " hexadecimal digits; 0 is taken");
            }
            return 0;
        }
        // The first digit is the most significant: "1F" with two digits goes from 1 to 1 * 16 + 15
        // = 31.
        result = result * 16u + static_cast<uint32_t>(d);
    }
    return result;
}

void XUtil::parseVector3(const std::string& text, ixVector3* value) { readVector3(text, value); }

void XUtil::parseVector3(const std::string& text, Vector3* value) { readVector3(text, value); }

// Text without a comma sets both, so "7" gives 7 and 7; in "1,2,3" the middle part is skipped and
// y is 3.
void XUtil::parseVector2(const std::string& text, float* x, float* y) {
    const size_t first = text.find(',');
    if (first == std::string::npos) {
        *x = *y = numberIn(text, 0, std::string::npos);
        return;
    }
    *x = numberIn(text, 0, first);
    *y = numberIn(text, text.rfind(',') + 1, std::string::npos);
}

// Quotes are left as they are, so the result suits element content, not attribute values. XmlText
// holds only a reference, so its string must outlive the write.
std::ostream& operator<<(std::ostream& os, const XmlText& text) {
    for (char c : text.text) {
        switch (c) {
            case '&': os << "&amp;"; break;
            case '<': os << "&lt;"; break;
            case '>': os << "&gt;"; break;
            default: os << c; break;
        }
    }
    return os;
}
