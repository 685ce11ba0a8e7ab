/*
 * Splits the text at its first x and stores the two sides only once both have been read as
 * numbers.
 */
#include "ScreenRes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Galvet {
namespace {

// A whole decimal number of at least one digit, nothing around it.
bool readDecimal(const std::string& text, int& value) {
    // strtol itself would accept leading spaces and a sign, so "-5" must be refused here.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtol sets errno on overflow but never clears it.
    errno = 0;
    const long n = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || n > INT_MAX) return false;
    value = static_cast<int>(n);
    return true;
}

}  // namespace

bool ScreenRes::SetResolutionByString(const std::string& text) {
    const std::string::size_type x = text.find('x');
    if (x == std::string::npos) return false;
    int width = 0;
    int height = 0;
    if (!readDecimal(text.substr(0, x), width) || !readDecimal(text.substr(x + 1), height)) return false;
    _width = width;
    _height = height;
    return true;
}

}  // namespace Galvet
