// Writes the music of the showcase show: a two-minute tune in D minor over
// Dm-Bb-F-C at 125 beats a minute. It opens on pads and a plucked arpeggio,
// builds with the drums and a snare roll, drops with a wide lead, breaks down,
// drops again and ends on the home chord.
//
//   ShowcaseSong shows/showcase/music/showcase.xm
//
// Channels, counted from 1 as the show's note curves count them: 1 kick,
// 2 clap and snare rolls, 3 hats, 4 bass, 5 lead, 6 arpeggio, 7-9 pad,
// 10 crash (on the first beat of every drop).
#include <vector>

#include "Instruments.h"
#include "XmWriter.h"

using namespace music;

namespace {

enum Channel { KICK, CLAP, HAT, BASS, LEAD, ARP, PAD1, PAD2, PAD3, CRASH, CHANNELS };
enum InstrumentNumber { I_KICK = 1, I_CLAP, I_SNARE, I_HAT, I_CRASH, I_BASS, I_SUB, I_LEAD, I_PLUCK, I_PAD };

constexpr int kRows = 64;  // four bars of sixteen rows
constexpr int kBarRows = 16;

struct Chord {
    const char* root;       // bass note
    const char* voices[3];  // pad notes, low to high; the arpeggio climbs them
};
const Chord kChords[4] = {
    {"D-2", {"D-4", "F-4", "A-4"}},
    {"A#1", {"D-4", "F-4", "A#4"}},
    {"F-1", {"C-4", "F-4", "A-4"}},
    {"C-2", {"C-4", "E-4", "G-4"}},
};

// What plays in a pattern; the drops have everything.
struct Section {
    bool kick = false;  // four to the bar
    bool clap = false;  // on beats two and four
    int hats = 0;       // 0 none, 1 off-beats, 2 sixteenths
    int bass = 0;       // 0 none, 1 a held sub note a bar, 2 off-beat eighths
    int arp = 0;        // 0 none, 1 eighths, 2 sixteenths
    int arpVolume = 40;
    int padVolume = 40;
    const std::vector<Step>* lead = nullptr;
    int leadVolume = 56;
    bool crash = false;        // on the first row
    bool roll = false;         // a snare roll over the last bar, rising
    bool kickLastBar = false;  // the kick only in the last bar
};

void pan(Pattern& p) {
    const struct {
        int channel;
        uint8_t position;
    } places[] = {{HAT, 0xa8}, {LEAD, 0x78}, {ARP, 0x58}, {PAD1, 0x38}, {PAD2, 0x80}, {PAD3, 0xc8}};
    for (const auto& place : places) {
        p.at(0, place.channel).effect = 0x08;
        p.at(0, place.channel).param = place.position;
    }
}

void drums(Pattern& p, const Section& s) {
    const uint8_t c4 = note("C-4");
    for (int row = 0; row < kRows; ++row) {
        const int inBar = row % kBarRows;
        const bool lastBar = row >= kRows - kBarRows;
        if ((s.kick || (s.kickLastBar && lastBar)) && inBar % 4 == 0) p.put(row, KICK, c4, I_KICK, 64);
        if (s.clap && (inBar == 4 || inBar == 12) && !(s.roll && lastBar)) p.put(row, CLAP, c4, I_CLAP, 58);
        if (s.hats == 1 && inBar % 4 == 2) p.put(row, HAT, c4, I_HAT, 46);
        if (s.hats == 2) p.put(row, HAT, c4, I_HAT, inBar % 4 == 2 ? 48 : inBar % 2 ? 18 : 28);
    }
    if (s.roll) {
        // Eighths, then sixteenths, louder to the drop.
        for (int row = kRows - kBarRows; row < kRows; ++row) {
            const int inBar = row % kBarRows;
            if (inBar < 8 && inBar % 2) continue;
            p.put(row, CLAP, c4, I_SNARE, 24 + inBar * 2 + (inBar >= 8 ? 8 : 0));
        }
    }
    if (s.crash) p.put(0, CRASH, c4, I_CRASH, 50);
}

void bassLine(Pattern& p, int kind) {
    for (int bar = 0; bar < 4; ++bar) {
        const uint8_t root = note(kChords[bar].root);
        if (kind == 1) {
            p.put(bar * kBarRows, BASS, uint8_t(root + 12), I_SUB, 52);
            continue;
        }
        for (int beat = 0; beat < 4; ++beat) {
            const int row = bar * kBarRows + beat * 4 + 2;
            p.put(row, BASS, uint8_t(root + (beat == 3 ? 12 : 0)), I_BASS, 60);
            p.at(row + 2 < kRows ? row + 2 : row + 1, BASS).note = kKeyOff;
        }
    }
}

// The chord's tones climbing over two octaves and back.
void arpeggio(Pattern& p, int kind, int volume) {
    static const int kClimb[8] = {0, 1, 2, 3, 4, 5, 4, 3};  // tone index, 3+ an octave up
    const int step = kind == 2 ? 1 : 2;
    for (int row = 0, i = 0; row < kRows; row += step, ++i) {
        const Chord& chord = kChords[row / kBarRows];
        const int tone = kClimb[i % 8];
        const uint8_t n = uint8_t(note(chord.voices[tone % 3]) + 12 * (tone / 3));
        p.put(row, ARP, n, I_PLUCK, volume - (row % 4 ? 10 : 0));
    }
}

void padChords(Pattern& p, int volume) {
    for (int bar = 0; bar < 4; ++bar) {
        for (int v = 0; v < 3; ++v) {
            p.put(bar * kBarRows, PAD1 + v, note(kChords[bar].voices[v]), I_PAD, volume);
            p.at(bar * kBarRows + kBarRows - 1, PAD1 + v).note = kKeyOff;
        }
    }
}

Pattern make(const Section& s) {
    Pattern p(kRows, CHANNELS);
    pan(p);
    drums(p, s);
    if (s.bass) bassLine(p, s.bass);
    if (s.arp) arpeggio(p, s.arp, s.arpVolume);
    if (s.padVolume) padChords(p, s.padVolume);
    if (s.lead) p.play(LEAD, *s.lead, I_LEAD, s.leadVolume);
    return p;
}

const std::vector<Step> kTheme = {
    {0, "A-5", 4},  {4, "F-5", 2},  {6, "D-5", 2},  {8, "E-5", 4},  {12, "F-5", 4}, {16, "D-5", 6},
    {22, "F-5", 2}, {24, "A#5", 4}, {28, "A-5", 4}, {32, "C-6", 4}, {36, "A-5", 2}, {38, "F-5", 2},
    {40, "G-5", 4}, {44, "A-5", 4}, {48, "G-5", 6}, {54, "E-5", 2}, {56, "C-5", 8},
};

const std::vector<Step> kAnswer = {
    {0, "D-6", 4},  {4, "C-6", 2},  {6, "A-5", 2},  {8, "F-5", 4},  {12, "A-5", 4}, {16, "A#5", 6},
    {22, "A-5", 2}, {24, "F-5", 4}, {28, "D-5", 4}, {32, "C-6", 4}, {36, "A-5", 4}, {40, "F-5", 4},
    {44, "A-5", 4}, {48, "G-5", 4}, {52, "A-5", 4}, {56, "E-5", 8},
};

Song compose() {
    Song song;
    song.name = "Vestara showcase";
    song.channels = CHANNELS;
    song.speed = 6;
    song.tempo = 125;
    song.instruments = {kick(), clap(), snare(), hat(), crash(), bass(), sub(), wideLead(), pluck(), pad()};

    Section dawn;  // pads and a slow arpeggio
    dawn.arp = 1;
    dawn.arpVolume = 30;
    dawn.padVolume = 44;

    Section rise = dawn;  // the sub and the hats come in
    rise.bass = 1;
    rise.hats = 1;
    rise.arpVolume = 38;

    Section build = rise;  // the kick, and a roll into the next
    build.kick = true;
    build.arp = 2;
    build.roll = true;

    Section buildTheme = build;  // the theme, quietly, over the claps
    buildTheme.clap = true;
    buildTheme.hats = 2;
    buildTheme.lead = &kTheme;
    buildTheme.leadVolume = 40;

    Section drop;
    drop.kick = drop.clap = drop.crash = true;
    drop.hats = 2;
    drop.bass = 2;
    drop.arp = 2;
    drop.arpVolume = 36;
    drop.padVolume = 34;
    drop.lead = &kTheme;
    drop.leadVolume = 58;

    Section dropAnswer = drop;
    dropAnswer.crash = false;
    dropAnswer.lead = &kAnswer;

    Section dropTurn = dropAnswer;  // a roll back into the theme
    dropTurn.roll = true;

    Section breakdown;  // the theme alone over the pads
    breakdown.arp = 1;
    breakdown.arpVolume = 28;
    breakdown.padVolume = 50;
    breakdown.lead = &kTheme;
    breakdown.leadVolume = 44;
    breakdown.bass = 1;

    Section rebuild = breakdown;  // the kick returns in the last bar
    rebuild.lead = &kAnswer;
    rebuild.arp = 2;
    rebuild.hats = 1;
    rebuild.kickLastBar = true;
    rebuild.roll = true;

    Section fade = dawn;  // the arpeggio and pads again, the answer on top
    fade.hats = 1;
    fade.bass = 1;
    fade.lead = &kAnswer;
    fade.leadVolume = 40;

    // The home chord held with a last crash, long enough for the release.
    Pattern coda(44, CHANNELS);
    pan(coda);
    coda.put(0, KICK, note("C-4"), I_KICK, 64);
    coda.put(0, CRASH, note("C-4"), I_CRASH, 44);
    coda.put(0, BASS, note("D-2"), I_SUB, 56);
    coda.put(0, LEAD, note("D-5"), I_LEAD, 44);
    for (int v = 0; v < 3; ++v) coda.put(0, PAD1 + v, note(kChords[0].voices[v]), I_PAD, 50);
    for (int ch = BASS; ch < CHANNELS; ++ch) coda.at(32, ch).note = kKeyOff;

    song.patterns = {make(dawn),     make(rise),      make(build),   make(buildTheme), make(drop), make(dropAnswer),
                     make(dropTurn), make(breakdown), make(rebuild), make(fade),       coda};
    // 0-15 s dawn, 15-31 s build, 31-61 s drop, 61-77 s breakdown, 77-108 s
    // drop, 108-115 s fade, then the coda.
    song.order = {0, 1, 2, 3, 4, 5, 4, 6, 7, 8, 4, 5, 4, 6, 9, 10};
    return song;
}

}  // namespace

int main(int argc, char** argv) { return songWriterMain(argc, argv, compose); }
