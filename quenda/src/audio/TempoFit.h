// A steady tempo fitted to beats found in a sound: the beat tracker misses
// beats and places each a little off; the grid it stands for is the line
// through them.
#pragma once

#include <vector>

namespace quenda {

class TempoFit {
public:
    // Fits `beats` (seconds, ascending) near the period `period` (seconds).
    // False when fewer than four beats agree with each other.
    bool fit(const std::vector<double>& beats, double period);

    double period() const { return period_; }
    double bpm() const { return 60.0 / period_; }
    // The first beat of the fitted grid at or after 0.
    double firstBeat() const { return first_; }

private:
    // Numbers the beats by how many periods lie between them, then fits a
    // line through (number, time); false with fewer than two beats.
    bool fitLine(const std::vector<double>& beats);

    double period_ = 0.5;
    double offset_ = 0;  // the time of beat number 0
    double first_ = 0;
    std::vector<double> numbers_;
};

}  // namespace quenda
