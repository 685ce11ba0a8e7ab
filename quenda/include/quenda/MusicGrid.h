// The time grid of a piece of music: when each row it plays starts, which
// rows begin a beat and a bar, and, for a module, when each channel plays a
// note. Found once when the music loads; every question after that is a
// lookup by time.
#pragma once

#include <cstdint>
#include <vector>

// One row as the music plays it: its start in seconds and where it stands in
// the module (order, pattern, row within the pattern). Music that is no
// module has order and pattern -1 and counts its rows within the bar.
struct MusicRow {
    double time;
    int32_t order;
    int32_t pattern;
    int32_t row;
};

class MusicGrid {
public:
    enum Source {
        NONE,    // no music: a steady default grid
        MODULE,  // the rows a module plays
        BEATS,   // the beats found in the sound
        TEMPO,   // a tempo and first beat given by the show
    };

    // Rows of a beat and of a bar where nothing says otherwise.
    static constexpr int kRowsPerBeat = 4;
    static constexpr int kRowsPerBar = 16;

    MusicGrid() = default;

    // A steady grid: `bpm` beats a minute, a beat at `firstBeat` seconds,
    // `rowsPerBeat` rows a beat and `rowsPerBar` a bar, rows listed from the
    // last row start at or before 0 to `length` seconds.
    static MusicGrid steady(Source source, double bpm, double firstBeat, double length, int rowsPerBeat,
                            int rowsPerBar);

    // Building a module's grid: the rows in the order they play, each
    // starting after the one before, then the notes, then finish.
    void setRowsPerBeat(int rowsPerBeat, int rowsPerBar);
    void setChannels(int channels);
    void addRow(const MusicRow& row);
    // A note on `channel` (0 is the first) at `time`, in time order per channel.
    void addNote(int channel, double time);
    // The music ends at `length` seconds; beats and bars are found.
    void finish(Source source, double length);

    Source source() const { return source_; }
    int rowsPerBeat() const { return rowsPerBeat_; }
    int rowsPerBar() const { return rowsPerBar_; }
    double length() const { return length_; }
    // Beats a minute: the given tempo, or the mean over the listed beats.
    double bpm() const { return bpm_; }
    // The first listed beat, in seconds.
    double firstBeat() const { return beats_.empty() ? 0.0 : beats_.front(); }
    const std::vector<MusicRow>& rows() const { return rows_; }
    const std::vector<double>& beats() const { return beats_; }
    const std::vector<double>& bars() const { return bars_; }
    int channels() const { return static_cast<int>(notes_.size()); }

    // Where `t` seconds falls: the row it is in plus the part of that row
    // gone by. Past the listed rows the grid goes on at the pace of the last
    // one, before them at the pace of the first.
    double rowAt(double t) const;
    // The time of a (fractional) row position; rowAt's inverse.
    double timeOfRow(double row) const;
    // The beat and bar `t` falls in, 0 being the first listed one (before
    // it, -1 and below), and the part of it gone by, in [0, 1).
    int64_t beatAt(double t) const;
    double beatPhase(double t) const;
    int64_t barAt(double t) const;
    double barPhase(double t) const;
    // The time of the last note on `channel` at or before `t`; false when
    // there is none.
    bool lastNote(int channel, double t, double& when) const;

private:
    // Where `t` falls among marks in time order (index plus the part gone
    // by), and back; past either end they go on at the pace given.
    static double position(const std::vector<double>& times, double before, double after, double t);
    static double timeAt(const std::vector<double>& times, double before, double after, double position);

    Source source_ = NONE;
    int rowsPerBeat_ = kRowsPerBeat;
    int rowsPerBar_ = kRowsPerBar;
    double length_ = 0;
    double bpm_ = 0;
    std::vector<MusicRow> rows_;
    std::vector<double> rowTimes_;
    std::vector<double> beats_;
    std::vector<double> bars_;
    // The pace of rows, beats and bars before the first and after the last.
    double rowBefore_ = 0.125, rowAfter_ = 0.125;
    double beatBefore_ = 0.5, beatAfter_ = 0.5;
    double barBefore_ = 2.0, barAfter_ = 2.0;
    std::vector<std::vector<double>> notes_;
};
