// Writes the music of the sample show: a 51-second tune in A minor over
// Am-F-C-G, eight channels (kick, snare, hat, bass, lead, three pad voices).
//
//   SampleSong shows/sample/music/sample.xm
#include <vector>

#include "Instruments.h"
#include "XmWriter.h"

using namespace music;

namespace {

enum Channel { KICK, SNARE, HAT, BASS, LEAD, PAD1, PAD2, PAD3, CHANNELS };
enum InstrumentNumber { I_KICK = 1, I_SNARE, I_HAT, I_BASS, I_LEAD, I_PAD };

constexpr int kRows = 64;       // four bars of sixteen rows
constexpr int kBarRows = 16;

struct Chord {
    const char* root;       // bass note
    const char* voices[3];  // pad notes
};
// Am, F, C, G, voiced close together so the pad moves little.
const Chord kChords[4] = {
    {"A-1", {"A-3", "C-4", "E-4"}},
    {"F-1", {"A-3", "C-4", "F-4"}},
    {"C-2", {"G-3", "C-4", "E-4"}},
    {"G-1", {"G-3", "B-3", "D-4"}},
};

void set(Pattern& p, int row, int channel, uint8_t n, uint8_t instrument, int volume = -1) {
    p.put(row, channel, n, instrument, volume);
}

// Spreads the pad voices and the lead across the stereo field.
void pan(Pattern& p) {
    const struct { int channel; uint8_t position; } places[] = {
        {HAT, 0xa0}, {LEAD, 0x70}, {PAD1, 0x40}, {PAD2, 0x80}, {PAD3, 0xc0}};
    for (const auto& place : places) {
        p.at(0, place.channel).effect = 0x08;
        p.at(0, place.channel).param = place.position;
    }
}

void drums(Pattern& p, bool kickOn, bool snareOn, bool fill) {
    for (int row = 0; row < kRows; ++row) {
        const int beatRow = row % kBarRows;
        if (kickOn && beatRow % 4 == 0) set(p, row, KICK, note("C-4"), I_KICK, 64);
        if (snareOn && (beatRow == 4 || beatRow == 12)) set(p, row, SNARE, note("C-4"), I_SNARE, 60);
        if (beatRow % 2 == 0) set(p, row, HAT, note("C-4"), I_HAT, beatRow % 4 == 2 ? 44 : 26);
    }
    if (fill) {
        for (int row = kRows - 4; row < kRows; ++row) set(p, row, SNARE, note("C-4"), I_SNARE, 36 + 8 * (row - (kRows - 4)));
    }
}

// Eighth notes on the chord's root, jumping an octave on the off-beats.
void bassLine(Pattern& p) {
    for (int bar = 0; bar < 4; ++bar) {
        const uint8_t root = note(kChords[bar].root);
        for (int eighth = 0; eighth < 8; ++eighth) {
            const int row = bar * kBarRows + eighth * 2;
            const bool up = eighth == 3 || eighth == 6;
            set(p, row, BASS, uint8_t(root + (up ? 12 : 0)), I_BASS, eighth % 2 ? 50 : 64);
        }
    }
}

// One chord a bar, each voice released just before the next one comes.
void padChords(Pattern& p, int volume) {
    for (int bar = 0; bar < 4; ++bar) {
        for (int v = 0; v < 3; ++v) {
            set(p, bar * kBarRows, PAD1 + v, note(kChords[bar].voices[v]), I_PAD, volume);
            p.at(bar * kBarRows + kBarRows - 1, PAD1 + v).note = kKeyOff;
        }
    }
}

void melody(Pattern& p, const std::vector<Step>& steps, int volume) { p.play(LEAD, steps, I_LEAD, volume); }

const std::vector<Step> kTheme = {
    {0, "E-5", 4},  {4, "D-5", 2},  {6, "C-5", 2},  {8, "A-4", 6},  {14, "C-5", 2},
    {16, "A-4", 2}, {18, "C-5", 2}, {20, "F-5", 6}, {26, "E-5", 2}, {28, "C-5", 4},
    {32, "G-4", 4}, {36, "C-5", 4}, {40, "E-5", 4}, {44, "D-5", 2}, {46, "C-5", 2},
    {48, "D-5", 6}, {54, "B-4", 2}, {56, "G-4", 6},
};

const std::vector<Step> kAnswer = {
    {0, "A-5", 4},  {4, "G-5", 2},  {6, "E-5", 2},  {8, "C-5", 4},  {12, "E-5", 4},
    {16, "F-5", 4}, {20, "E-5", 2}, {22, "C-5", 2}, {24, "A-4", 8},
    {32, "E-5", 2}, {34, "G-5", 2}, {36, "E-5", 4}, {40, "C-5", 4}, {44, "G-4", 4},
    {48, "B-4", 4}, {52, "D-5", 4}, {56, "G-5", 4}, {60, "B-4", 4},
};

// The ending: the theme's first bar, then the home chord held and let go.
const std::vector<Step> kCoda = {{0, "E-5", 4}, {4, "D-5", 2}, {6, "C-5", 2}, {8, "A-4", 24}};

Song compose() {
    Song song;
    song.name = "Vestara sample";
    song.channels = CHANNELS;
    song.instruments = {kick(), snare(), hat(), bass(), lead(), pad()};

    Pattern intro(kRows, CHANNELS);
    pan(intro);
    drums(intro, true, false, true);
    bassLine(intro);
    padChords(intro, 44);

    Pattern theme(kRows, CHANNELS);
    pan(theme);
    drums(theme, true, true, false);
    bassLine(theme);
    padChords(theme, 40);
    melody(theme, kTheme, 60);

    Pattern answer(kRows, CHANNELS);
    pan(answer);
    drums(answer, true, true, true);
    bassLine(answer);
    padChords(answer, 40);
    melody(answer, kAnswer, 58);

    // The break: pads and lead alone, the hat keeping time.
    Pattern quiet(kRows, CHANNELS);
    pan(quiet);
    drums(quiet, false, false, false);
    padChords(quiet, 52);
    melody(quiet, kTheme, 48);

    // Long enough for the release, so the loop comes round without a gap.
    Pattern coda(44, CHANNELS);
    pan(coda);
    set(coda, 0, KICK, note("C-4"), I_KICK, 64);
    set(coda, 0, BASS, note("A-1"), I_BASS, 64);
    for (int v = 0; v < 3; ++v) set(coda, 0, PAD1 + v, note(kChords[0].voices[v]), I_PAD, 52);
    melody(coda, kCoda, 56);
    for (int ch = BASS; ch < CHANNELS; ++ch) coda.at(32, ch).note = kKeyOff;

    song.patterns = {intro, theme, answer, quiet, coda};
    song.order = {0, 1, 2, 3, 1, 2, 4};
    return song;
}

}  // namespace

int main(int argc, char** argv) { return songWriterMain(argc, argv, compose); }
