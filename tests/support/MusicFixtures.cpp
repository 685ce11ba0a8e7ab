/*
 * Composes a two-channel song in memory with one synthetic instrument and returns it as the bytes
 * of an XM module. Each pattern gets the same notes, and the order list plays the patterns once,
 * by index.
 */
#include "MusicFixtures.h"

#include <cmath>

#include "XmWriter.h"

std::string testModule(int speed, int tempo, int patterns, const std::vector<int>& second, int breakAt) {
    music::Song song;
    song.channels = 2;
    song.speed = speed;
    song.tempo = tempo;
    music::Instrument click;
    click.name = "click";
    click.sample.assign(2000, 0);
    // A decaying sine in the first 400 samples; the other 1600 stay silent, so a note ends well
    // before its sample does.
    for (int i = 0; i < 400; ++i)
        click.sample[i] = static_cast<int16_t>(20000 * std::sin(i * 0.3) * std::exp(-i / 100.0));
    song.instruments = {click};
    for (int p = 0; p < patterns; ++p) {
        music::Pattern pattern(64, 2);
        for (int row = 0; row < 64; row += 4) {
            pattern.at(row, 0).note = music::note("C-4");
            pattern.at(row, 0).instrument = 1;
        }
        // Rows must lie in 0 to 63, the pattern's length.
        for (int row : second) {
            pattern.at(row, 1).note = music::note("E-4");
            pattern.at(row, 1).instrument = 1;
        }
        if (p == 0 && breakAt >= 0) pattern.at(breakAt, 1).effect = 0x0D;  // pattern break to row 0
        song.patterns.push_back(pattern);
        song.order.push_back(static_cast<uint8_t>(p));
    }
    const std::vector<uint8_t> bytes = music::writeXm(song);
    return std::string(bytes.begin(), bytes.end());
}
