// Writes FastTracker 2 extended modules (.xm): patterns of note cells and
// instruments of one 16-bit sample each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace music {

// XM note numbers: 1 is C-0, 12 semitones an octave; 97 releases the note.
constexpr uint8_t kKeyOff = 97;
uint8_t note(const char* name);  // "C-4", "F#3", "A-1"

struct Cell {
    uint8_t note = 0;
    uint8_t instrument = 0;
    uint8_t volume = 0;  // volume column: 0x10 + 0..64 sets the volume
    uint8_t effect = 0;
    uint8_t param = 0;
};

// A note of a melody: row within the pattern, name, length in rows.
struct Step {
    int row;
    const char* name;
    int length;
};

class Pattern {
public:
    Pattern(int rows, int channels) : rows_(rows), channels_(channels), cells_(size_t(rows) * channels) {}
    Cell& at(int row, int channel) { return cells_[size_t(row) * channels_ + channel]; }
    const Cell& at(int row, int channel) const { return cells_[size_t(row) * channels_ + channel]; }
    int rows() const { return rows_; }
    // A note with its instrument, and its volume when one is given (0..64).
    void put(int row, int channel, uint8_t n, uint8_t instrument, int volume = -1) {
        Cell& c = at(row, channel);
        c.note = n;
        c.instrument = instrument;
        if (volume >= 0) c.volume = uint8_t(0x10 + volume);
    }
    // The steps of a melody on one channel, each released after its length
    // unless another note starts there.
    void play(int channel, const std::vector<Step>& steps, uint8_t instrument, int volume);
    int channels() const { return channels_; }

private:
    int rows_;
    int channels_;
    std::vector<Cell> cells_;
};

struct EnvelopePoint {
    uint16_t tick;
    uint16_t value;  // 0..64
};

struct Instrument {
    std::string name;
    std::vector<int16_t> sample;
    uint32_t loopStart = 0;   // in sample frames
    uint32_t loopLength = 0;  // 0: no loop
    uint8_t volume = 64;
    int8_t finetune = 0;      // 1/128 of a semitone
    int8_t relativeNote = 0;  // semitones added to every note
    uint8_t panning = 128;
    std::vector<EnvelopePoint> envelope;  // empty: none
    int sustainPoint = -1;
    uint16_t fadeout = 0;
    uint8_t vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct Song {
    std::string name;
    int channels = 8;
    int speed = 6;    // ticks per row
    int tempo = 125;  // beats per minute; a tick lasts 2.5 / tempo seconds
    std::vector<Pattern> patterns;
    std::vector<uint8_t> order;
    std::vector<Instrument> instruments;
};

// The whole file, little-endian as the format wants.
std::vector<uint8_t> writeXm(const Song& song);
// The main of a song writer: `program OUTPUT.xm` writes the composed song
// there. Its exit status: 0 written, 1 not written, 2 a usage error.
int songWriterMain(int argc, char** argv, Song (*compose)());

}  // namespace music
