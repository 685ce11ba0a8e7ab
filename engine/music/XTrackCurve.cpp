/*
 * Keeps a list of keys sorted by row, one per row, and turns a fractional row position into a
 * value eased between the two keys around it. Playback asks the shared music grid which row the
 * current show time falls in, then evaluates the list there. Loading passes each accepted key
 * through the same insertion as editing, so both keep the order the binary searches rely on.
 * Saving prints floats so that they reload unchanged.
 */
#include "music/XTrackCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "music/XMusicValues.h"
#include "script/XScriptContext.h"
#include "script/XUtil.h"
#include "script/XmlNode.h"

namespace {

const bool registered = MusicCurveFactory::Instance().Register("track", createProduct<XMusicCurve, XTrackCurve>);

bool byRow(const XTrackKey& key, uint32_t row) { return key.row < row; }

// The shortest text that reads back as the same float: the fewest digits
// that do, written plainly or with an exponent, whichever is shorter (as
// std::to_chars writes it, which not every C++ library has for floats).
std::string exactText(float value) {
    // Infinities and NaN print without an exponent, so the search for 'e' below would return null.
    if (!std::isfinite(value)) return std::string(std::signbit(value) ? "-" : "") + (std::isnan(value) ? "nan" : "inf");
    char scientific[32];
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
        if (std::strtof(scientific, nullptr) == value) break;
    }
    // Nine significant digits identify any float, so that count needs no test; the buffer still
    // holds the eight-digit attempt when the loop runs out.
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
    const int exponent = value == 0 ? 0 : std::atoi(std::strchr(scientific, 'e') + 1);
    char plain[64];
    // 0.25 needs two digits, 2.5e-01, so it gets 2 - 1 + 1 = 2 decimals and stays "0.25"; 1e10
    // would take eleven characters and stays "1e+10".
    std::snprintf(plain, sizeof plain, "%.*f", std::max(0, digits - 1 - exponent), value);
    return std::strlen(plain) <= std::strlen(scientific) ? plain : scientific;
}

}  // namespace

void XTrackCurve::setKey(uint32_t row, float value, uint8_t interpolation) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), row, byRow);
    if (it != keys_.end() && it->row == row) {
        *it = {row, value, interpolation};
    } else {
        keys_.insert(it, {row, value, interpolation});
    }
}

void XTrackCurve::deleteKey(uint32_t row) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), row, byRow);
    if (it != keys_.end() && it->row == row) keys_.erase(it);
}

float XTrackCurve::valueAt(double row) const {
    if (keys_.empty()) return 0.0f;
    // These two exits leave only rows strictly between the first and last key, so both neighbours
    // below exist and, rows being unique, their distance is never zero.
    if (row <= keys_.front().row) return keys_.front().value;
    if (row >= keys_.back().row) return keys_.back().value;
    // The last key at or before the row, and the next one.
    auto next =
        std::upper_bound(keys_.begin(), keys_.end(), row, [](double r, const XTrackKey& key) { return r < key.row; });
    const XTrackKey& a = *(next - 1);
    const XTrackKey& b = *next;
    // With keys 1 at row 8 and 3 at row 16, row 10 gives t = 0.25: linear 1.5, smooth 1.3125, ramp
    // 1.125.
    const double t = (row - a.row) / static_cast<double>(b.row - a.row);
    double shaped = 0;
    switch (a.interpolation) {
        case XTRACK_LINEAR:
            shaped = t;
            break;
        case XTRACK_SMOOTH:
            shaped = t * t * (3 - 2 * t);
            break;
        case XTRACK_RAMP:
            shaped = t * t;
            break;
        default:
            return a.value;
    }
    return static_cast<float>(a.value + (static_cast<double>(b.value) - a.value) * shaped);
}

float XTrackCurve::GetValue(float) { return valueAt(music().grid().rowAt(now())); }

void XTrackCurve::readSettings(XmlNode* node) {
    keys_.clear();
    XScriptContext::asked(node, "Key");
    for (XmlNode* key : node->getChildren()) {
        if (!key || key->getName() != "Key") continue;
        key->markRead();
        XScriptContext::Scope scope(key);
        const std::string rowText = key->findElement("Row");
        char* end = nullptr;
        const long long row = std::strtoll(rowText.c_str(), &end, 10);
        // Trailing characters refuse the text, and a number too long for strtoll saturates and
        // fails the upper bound.
        if (rowText.empty() || *end != '\0' || row < 0 || row > UINT32_MAX) {
            XScriptContext::error(key, "track \"" + getName() + "\": the key's row \"" + rowText +
                                           "\" is no row number (0 or more); the key is left out");
            continue;
        }
        const int interpolation = std::atoi(key->findElement("Interpolation").c_str());
        const float value = static_cast<float>(XUtil::readNumber(key->findElement("Value")));
        if (!std::isfinite(value)) {
            XScriptContext::error(key, "track \"" + getName() + "\": the key at row " + std::to_string(row) +
                                           " has no finite value; the key is left out");
            continue;
        }
        // File order is free and a repeated row keeps its last key. Unclamped, 257 would narrow to
        // 1 and turn linear; as 255 it holds like a step.
        setKey(static_cast<uint32_t>(row), value, static_cast<uint8_t>(std::clamp(interpolation, 0, 255)));
    }
}

void XTrackCurve::saveXML(std::ostream& os) {
    writeOpen(os);
    for (const XTrackKey& key : keys_) {
        os << "\t\t<Key><Row>" << key.row << "</Row><Value>" << exactText(key.value) << "</Value><Interpolation>"
           << static_cast<int>(key.interpolation) << "</Interpolation></Key>\n"
           << std::flush;
    }
    writeClose(os);
}
