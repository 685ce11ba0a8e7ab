/*
 * Evaluates a list of waves at a time t: GetValue walks the list in order and folds the value of
 * each enabled wave into a running result, using that wave's own operation. Waves are addressed by
 * position, and the setters ignore an index past the end. Two text tables serve the conversions in
 * both directions, and saveXML writes the waves through them.
 */
#include "values/XWaves.h"

#include <cmath>
#include <iterator>
#include <ostream>

#include "script/XUtil.h"

namespace {
// A text's position is its enumeration value, so the order here must follow the enumerations. The
// conversions below use the literal counts 5 and 4, which have to change with the tables.
const char* const kTypeTexts[] = {"XWAVE_SINUS", "XWAVE_SQUARE", "XWAVE_TRIANGLE", "XWAVE_CONSTANT", "XWAVE_INPUT"};
const char* const kOperationTexts[] = {"ADD", "SUB", "MUL", "DIV"};
}  // namespace

uint32_t XWaves::AddWave(XWAVE_TYPE type, float period, float amplitude) {
    return AddWave(type, period, amplitude, XWAVE_ADD, 0.0f);
}

uint32_t XWaves::AddWave(XWAVE_TYPE type, float period, float amplitude, XWAVE_OPERATION operation, float delay) {
    waves_.push_back(XWaveRecord{type, operation, amplitude, period, delay, true});
    // The index holds until this wave or one before it is removed.
    return static_cast<uint32_t>(waves_.size() - 1);
}

void XWaves::RemoveWave(uint32_t index) {
    // The waves behind the removed one move down by one index.
    if (index < waves_.size()) waves_.erase(waves_.begin() + index);
}

void XWaves::SetType(uint32_t index, XWAVE_TYPE type) {
    if (index < waves_.size()) waves_[index].type = type;
}

void XWaves::SetOperation(uint32_t index, XWAVE_OPERATION operation) {
    if (index < waves_.size()) waves_[index].operation = operation;
}

void XWaves::SetParams(uint32_t index, float period, float amplitude, float delay) {
    if (index >= waves_.size()) return;
    waves_[index].period = period;
    waves_[index].amplitude = amplitude;
    waves_[index].delay = delay;
}

bool XWaves::GetParams(uint32_t index, XWAVE_TYPE* type, XWAVE_OPERATION* operation, float* period,
                       float* amplitude, float* delay, bool* status) const {
    // On failure the output variables keep their old contents.
    if (index >= waves_.size()) return false;
    const XWaveRecord& w = waves_[index];
    *type = w.type;
    *operation = w.operation;
    *period = w.period;
    *amplitude = w.amplitude;
    *delay = w.delay;
    *status = w.status;
    return true;
}

void XWaves::SetStatus(uint32_t index, bool on) {
    if (index < waves_.size()) waves_[index].status = on;
}

bool XWaves::GetStatus(uint32_t index) const { return index < waves_.size() && waves_[index].status; }

std::vector<std::string> XWaves::typeNames() {
    return std::vector<std::string>(std::begin(kTypeTexts), std::end(kTypeTexts));
}

std::vector<std::string> XWaves::operationNames() {
    return std::vector<std::string>(std::begin(kOperationTexts), std::end(kOperationTexts));
}

XWAVE_TYPE XWaves::getType(const std::string& text) {
    for (int i = 0; i < 5; ++i) {
        if (text == kTypeTexts[i]) return static_cast<XWAVE_TYPE>(i);
    }
    // The cast yields -1, which the reverse conversion turns into an empty text and GetWaveValueAt
    // evaluates as 0.
    return static_cast<XWAVE_TYPE>(-1);
}

std::string XWaves::getType(XWAVE_TYPE type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < 5 ? kTypeTexts[i] : "";
}

XWAVE_OPERATION XWaves::getOperation(const std::string& text) {
    for (int i = 0; i < 4; ++i) {
        if (text == kOperationTexts[i]) return static_cast<XWAVE_OPERATION>(i);
    }
    return static_cast<XWAVE_OPERATION>(-1);
}

std::string XWaves::getOperation(XWAVE_OPERATION operation) {
    const int i = static_cast<int>(operation);
    return i >= 0 && i < 4 ? kOperationTexts[i] : "";
}

float XWaves::GetWaveValueAt(float t, uint32_t index) const {
    // The index is not checked here; GetValue passes only positions within the list.
    const XWaveRecord& w = waves_[index];
    const float A = w.amplitude;
    const float P = w.period;
    const float shifted = t - w.delay;
    switch (w.type) {
        case XWAVE_CONSTANT: return A;
        // With amplitude 2 and delay 1, t = 3 gives (3 - 1) * 2 = 4.
        case XWAVE_INPUT: return shifted * A;
        case XWAVE_SINUS:
        case XWAVE_SQUARE:
        case XWAVE_TRIANGLE: break;
        default: return 0.0f;
    }
    // A periodic wave without a period has no value; 0 rather than NaN.
    if (P == 0.0f) return 0.0f;
    // The amplitude is the full height from trough to peak, so A = 2 swings between -1 and 1. The
    // factor is two pi over the period, one full turn per P.
    if (w.type == XWAVE_SINUS) {
        return static_cast<float>(0.5 * A * std::sin(shifted * (6.2831854 / P)));
    }
    const float x = shifted / P;
    // Rounding down, not toward zero, keeps the pattern unbroken at negative times: x = -0.25
    // gives f = 0.75.
    const float f = x - std::floor(x);
    if (w.type == XWAVE_SQUARE) return f < 0.5f ? 0.5f * A : -0.5f * A;
    // The triangle rises from 0, falls through 0 at mid-period and climbs back. With A = 4, f =
    // 0.25 gives 2, 0.5 gives 0 and 0.75 gives -2.
    if (f <= 0.25f) return 2.0f * A * f;
    if (f <= 0.75f) return A * (1.0f - 2.0f * f);
    return 2.0f * A * (f - 1.0f);
}

float XWaves::GetValue(float t) {
    // Starting from 0 means a leading MUL or DIV wave has nothing to scale. Order matters: 2 ADD,
    // 3 ADD, 4 MUL gives (2 + 3) * 4 = 20.
    float r = 0.0f;
    for (uint32_t i = 0; i < waves_.size(); ++i) {
        if (!waves_[i].status) continue;
        const float v = GetWaveValueAt(t, i);
        switch (waves_[i].operation) {
            case XWAVE_ADD: r = r + v; break;
            case XWAVE_SUB: r = r - v; break;
            case XWAVE_MUL: r = r * v; break;
            // A zero divisor makes the result 0 instead of infinity or NaN; later waves continue
            // from there.
            case XWAVE_DIV: r = v == 0.0f ? 0.0f : r / v; break;
            default: break;
        }
    }
    return r;
}

void XWaves::saveXML(std::ostream& os) {
    os << "\t<XWave>\n" << std::flush;
    os << "\t\t<Name>" << XmlText(getName()) << "</Name>\n" << std::flush;
    // List order is kept, since the curve's value depends on it.
    for (const XWaveRecord& w : waves_) {
        os << "\t\t<Wave>\n" << std::flush;
        os << "\t\t\t<Type>" << getType(w.type) << "</Type>\n" << std::flush;
        os << "\t\t\t<Operation>" << getOperation(w.operation) << "</Operation>\n" << std::flush;
        os << "\t\t\t<Period>" << w.period << "</Period>\n" << std::flush;
        os << "\t\t\t<Amplitude>" << w.amplitude << "</Amplitude>\n" << std::flush;
        os << "\t\t\t<Delay>" << w.delay << "</Delay>\n" << std::flush;
        os << "\t\t</Wave>\n" << std::flush;
    }
    os << "\t</XWave>\n" << std::flush;
}
