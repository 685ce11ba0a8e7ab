/*
 * Converts between seconds and fractional row, beat and bar numbers. A grid is filled either by
 * steady(), which computes evenly spaced marks, or by adding rows and notes in time order and then
 * calling finish(), which derives the beats, the bars and the paces outside the listed marks.
 * Lookups then go through position() and its inverse timeAt(), which interpolate between
 * neighbouring marks and extrapolate before the first and after the last.
 */
#include "quenda/MusicGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A pace of zero or less would divide by it.
double paceOr(double pace, double otherwise) { return pace > 1e-9 ? pace : otherwise; }

// Times beyond these are no show's: lookups stop there, so that counts of
// rows and beats stay whole numbers a 64-bit integer holds.
constexpr double kFarthest = 1e9;
// Rows listed at the most; the grid goes on past them at their pace.
constexpr int64_t kMostRows = 1 << 20;

}  // namespace

MusicGrid MusicGrid::steady(Source source, double bpm, double firstBeat, double length, int rowsPerBeat,
                            int rowsPerBar) {
    MusicGrid grid;
    grid.source_ = source;
    grid.setRowsPerBeat(rowsPerBeat, rowsPerBar);
    // A NaN tempo fails the first test, so it too becomes 120.
    grid.bpm_ = bpm > 0 && std::isfinite(bpm) ? std::min(bpm, 10000.0) : 120.0;
    grid.length_ = std::isfinite(length) ? std::clamp(length, 0.0, kFarthest) : 0.0;
    const double row = 60.0 / grid.bpm_ / grid.rowsPerBeat_;
    const double first = std::isfinite(firstBeat) ? std::clamp(firstBeat, -kFarthest, kFarthest) : 0.0;
    // Row 0 is the last row start at or before 0 on the beat's grid.
    const int64_t firstBeatRow = static_cast<int64_t>(std::ceil(first / row - 1e-9));
    // With rows of 0.125 s and a first beat at 0.3 s, the beat is row 3 (2.4 rounded up) and row 0
    // starts at -0.075 s. The 1e-9 above keeps a beat at 0.25 s on row 2 when the quotient lands a
    // hair over 2.
    const double start = first - static_cast<double>(firstBeatRow) * row;
    // For a first beat at 0 or later this covers a whole bar from that beat even if the length is
    // 0, so beats_ and bars_ get an entry unless the cap cuts them off.
    const int64_t count = std::min(
        kMostRows,
        std::max<int64_t>(firstBeatRow + grid.rowsPerBar_, static_cast<int64_t>((grid.length_ - start) / row) + 1));
    grid.rows_.reserve(static_cast<size_t>(count));
    for (int64_t j = 0; j < count; ++j) {
        const int64_t fromBeat = j - firstBeatRow;
        // Each time is computed from the first beat, not from the row before, so rounding errors
        // do not add up.
        const double time = first + static_cast<double>(fromBeat) * row;
        // The remainder of a negative number is negative in C++, hence the second one: 3 rows
        // before the beat in a bar of 16 gives -3, then 13.
        const int32_t inBar =
            static_cast<int32_t>(((fromBeat % grid.rowsPerBar_) + grid.rowsPerBar_) % grid.rowsPerBar_);
        grid.rows_.push_back({time, -1, -1, inBar});
        grid.rowTimes_.push_back(time);
        if (fromBeat >= 0 && fromBeat % grid.rowsPerBeat_ == 0) grid.beats_.push_back(time);
        if (fromBeat >= 0 && fromBeat % grid.rowsPerBar_ == 0) grid.bars_.push_back(time);
    }
    grid.rowBefore_ = grid.rowAfter_ = row;
    grid.beatBefore_ = grid.beatAfter_ = row * grid.rowsPerBeat_;
    grid.barBefore_ = grid.barAfter_ = row * grid.rowsPerBar_;
    return grid;
}

// Call this before finish(), which divides by both counts. A missing bar count keeps the default
// number of beats to a bar.
void MusicGrid::setRowsPerBeat(int rowsPerBeat, int rowsPerBar) {
    constexpr int kMost = 1 << 12;
    rowsPerBeat_ = rowsPerBeat > 0 ? std::min(rowsPerBeat, kMost) : kRowsPerBeat;
    rowsPerBar_ = rowsPerBar > 0 ? std::min(rowsPerBar, kMost * 16) : kRowsPerBar / kRowsPerBeat * rowsPerBeat_;
}

// Only grows the list, so notes already added stay.
void MusicGrid::setChannels(int channels) {
    if (channels > static_cast<int>(notes_.size())) notes_.resize(static_cast<size_t>(channels));
}

// rows_ and rowTimes_ must stay the same length and order; lookups search rowTimes_ alone.
void MusicGrid::addRow(const MusicRow& row) {
    rows_.push_back(row);
    rowTimes_.push_back(row.time);
}

// Times of one channel must not go backwards, because lastNote() searches them by bisection.
void MusicGrid::addNote(int channel, double time) {
    if (channel < 0) return;
    if (static_cast<size_t>(channel) >= notes_.size()) notes_.resize(static_cast<size_t>(channel) + 1);
    notes_[static_cast<size_t>(channel)].push_back(time);
}

void MusicGrid::finish(Source source, double length) {
    source_ = source;
    // The lookups and the lines below need at least one row.
    if (rows_.empty()) addRow({0.0, 0, 0, 0});
    length_ = std::max(length, rows_.back().time);
    const size_t n = rows_.size();
    const double lastGap = n > 1 ? rows_[n - 1].time - rows_[n - 2].time : 0.125;
    // The last row lasts until the end of the music. If that leaves nothing, as with rows at 0,
    // 0.5 and 1.0 and a length of 1.0, the gap before it (0.5) serves instead.
    rowAfter_ = paceOr(length_ - rows_.back().time, paceOr(lastGap, 0.125));
    rowBefore_ = paceOr(n > 1 ? rows_[1].time - rows_[0].time : 0.0, rowAfter_);
    beats_.clear();
    bars_.clear();
    for (const MusicRow& row : rows_) {
        // Beats follow the row number, not a running count: with 4 rows a beat, a jump from row 5
        // to row 0 starts a new beat at once.
        if (row.row % rowsPerBeat_ == 0) beats_.push_back(row.time);
        if (row.row % rowsPerBar_ == 0) bars_.push_back(row.time);
    }
    beatBefore_ = rowBefore_ * rowsPerBeat_;
    beatAfter_ = rowAfter_ * rowsPerBeat_;
    barBefore_ = rowBefore_ * rowsPerBar_;
    barAfter_ = rowAfter_ * rowsPerBar_;
    // The average over all beats: 9 beats from 0 to 4 s are 8 gaps, so 60 x 8 / 4 = 120.
    bpm_ = beats_.size() > 1 ? 60.0 * static_cast<double>(beats_.size() - 1) / (beats_.back() - beats_.front())
                             : 60.0 / beatAfter_;
}

// A time within a nanosecond of a mark is at the mark: a mark computed as a
// sum may land a rounding error after the time written for it.
double MusicGrid::position(const std::vector<double>& times, double before, double after, double t) {
    constexpr double kSame = 1e-9;
    if (times.empty() || std::isnan(t)) return 0.0;
    t = std::clamp(t, -kFarthest, kFarthest);
    // Before the first mark the result is negative: with the mark at 2.0 s and a pace of 0.5 s,
    // 1.0 s gives -2.
    if (t + kSame < times.front()) return (t - times.front()) / before;
    const size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t + kSame) - times.begin()) - 1;
    const double span = i + 1 < times.size() ? times[i + 1] - times[i] : after;
    // A time accepted as being at the mark may lie just before it; the max keeps it from falling
    // into the previous interval.
    return static_cast<double>(i) + std::max(0.0, t - times[i]) / span;
}

double MusicGrid::timeAt(const std::vector<double>& times, double before, double after, double position) {
    if (times.empty() || std::isnan(position)) return 0.0;
    if (position < 0) return times.front() + position * before;
    const double last = static_cast<double>(times.size() - 1);
    // This also takes the last mark itself, so times[i + 1] below exists.
    if (position >= last) return times.back() + (position - last) * after;
    const size_t i = static_cast<size_t>(position);
    return times[i] + (position - static_cast<double>(i)) * (times[i + 1] - times[i]);
}

double MusicGrid::rowAt(double t) const { return position(rowTimes_, rowBefore_, rowAfter_, t); }

double MusicGrid::timeOfRow(double row) const { return timeAt(rowTimes_, rowBefore_, rowAfter_, row); }

int64_t MusicGrid::beatAt(double t) const {
    // Floor, not truncation: position -0.25 belongs to beat -1, and its phase is 0.75.
    return static_cast<int64_t>(std::floor(position(beats_, beatBefore_, beatAfter_, t)));
}

double MusicGrid::beatPhase(double t) const {
    const double p = position(beats_, beatBefore_, beatAfter_, t);
    return p - std::floor(p);
}

int64_t MusicGrid::barAt(double t) const {
    return static_cast<int64_t>(std::floor(position(bars_, barBefore_, barAfter_, t)));
}

double MusicGrid::barPhase(double t) const {
    const double p = position(bars_, barBefore_, barAfter_, t);
    return p - std::floor(p);
}

bool MusicGrid::lastNote(int channel, double t, double& when) const {
    if (channel < 0 || static_cast<size_t>(channel) >= notes_.size()) return false;
    const std::vector<double>& times = notes_[static_cast<size_t>(channel)];
    // A note exactly at t counts as started; `when` is left untouched if there is none.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    if (it == times.begin()) return false;
    when = *(it - 1);
    return true;
}
