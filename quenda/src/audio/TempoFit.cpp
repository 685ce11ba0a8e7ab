#include "TempoFit.h"

#include <cmath>

namespace quenda {

namespace {
// Fewer beats that agree are no steady beat: a tone's onset, a noise.
constexpr size_t kMinBeats = 4;
}  // namespace

// A beat that falls between two of the grid's (an off-beat taken for one)
// gets no number and stays out of the line.
bool TempoFit::fitLine(const std::vector<double>& beats) {
    numbers_.assign(beats.size(), NAN);
    if (beats.empty()) return false;
    numbers_[0] = 0;
    size_t last = 0;
    for (size_t i = 1; i < beats.size(); ++i) {
        const double periods = (beats[i] - beats[last]) / period_;
        const double whole = std::round(periods);
        if (whole < 1 || std::fabs(periods - whole) > 0.25) continue;
        numbers_[i] = numbers_[last] + whole;
        last = i;
    }
    double sn = 0, st = 0, snn = 0, snt = 0, count = 0;
    for (size_t i = 0; i < beats.size(); ++i) {
        if (std::isnan(numbers_[i])) continue;
        count += 1;
        sn += numbers_[i];
        st += beats[i];
        snn += numbers_[i] * numbers_[i];
        snt += numbers_[i] * beats[i];
    }
    const double spread = count * snn - sn * sn;
    if (count < 2 || spread <= 0) return false;
    period_ = (count * snt - sn * st) / spread;
    offset_ = (st - period_ * sn) / count;
    return period_ > 0;
}

// Beats far off the line are ones the tracker put between two, or noise:
// the line is fitted again without them.
bool TempoFit::fit(const std::vector<double>& beats, double period) {
    if (!(period > 0) || beats.size() < 2) return false;
    period_ = period;
    std::vector<double> kept = beats;
    for (int round = 0; round < 3; ++round) {
        if (!fitLine(kept)) return false;
        std::vector<double> near;
        for (size_t i = 0; i < kept.size(); ++i) {
            if (!std::isnan(numbers_[i]) && std::fabs(kept[i] - (offset_ + numbers_[i] * period_)) < period_ / 4) {
                near.push_back(kept[i]);
            }
        }
        if (near.size() == kept.size()) break;
        kept.swap(near);
    }
    if (kept.size() < kMinBeats || !fitLine(kept)) return false;
    first_ = offset_ - std::floor(offset_ / period_) * period_;
    return true;
}

}  // namespace quenda
