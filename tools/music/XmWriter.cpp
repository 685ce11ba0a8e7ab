/*
 * Turns a Song held in memory into module bytes and saves them. songWriterMain calls the composer,
 * hands the result to writeXm and writes the returned vector to disk. writeXm appends through one
 * Bytes, header first, then patterns, then instruments, so the order of the calls is the file's
 * layout. While composing, note and Pattern::play fill the cells that writePattern later packs. A
 * bad note name or an oversized pattern throws, and nothing here catches it.
 */
#include "XmWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace music {

void Pattern::play(int channel, const std::vector<Step>& steps, uint8_t instrument, int volume) {
    for (const Step& s : steps) {
        put(s.row, channel, note(s.name), instrument, volume);
        const int end = s.row + s.length;
        // A key-off placed here is overwritten when the next step starts on that row; a note
        // already there is kept. A step at row 56 of length 8 ends at 64, outside a 64-row
        // pattern, so it gets no key-off.
        if (end < rows_ && at(end, channel).note == 0) at(end, channel).note = kKeyOff;
    }
}

namespace {

// Appends to the caller's vector, low byte first on any host; the vector must outlive it.
class Bytes {
public:
    explicit Bytes(std::vector<uint8_t>& out) : out_(out) {}
    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v & 0xff));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        u16(uint16_t(v & 0xffff));
        u16(uint16_t(v >> 16));
    }
    // Fixed-size text, padded with `pad`.
    void text(const std::string& s, size_t size, char pad = '\0') {
        // Longer text is cut at size, with no terminator.
        for (size_t i = 0; i < size; ++i) u8(uint8_t(i < s.size() ? s[i] : pad));
    }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    size_t size() const { return out_.size(); }

private:
    std::vector<uint8_t>& out_;
};

void writePattern(Bytes& b, const Pattern& p) {
    std::vector<uint8_t> packed;
    for (int r = 0; r < p.rows(); ++r) {
        for (int c = 0; c < p.channels(); ++c) {
            const Cell& cell = p.at(r, c);
            // Every cell stored with a flag byte naming the fields present.
            uint8_t flags = 0x80;
            // A field left out reads as zero, so an empty cell costs one byte. Volume 0 survives
            // because put stores it as 0x10.
            if (cell.note) flags |= 0x01;
            if (cell.instrument) flags |= 0x02;
            if (cell.volume) flags |= 0x04;
            if (cell.effect) flags |= 0x08;
            if (cell.param) flags |= 0x10;
            packed.push_back(flags);
            if (cell.note) packed.push_back(cell.note);
            if (cell.instrument) packed.push_back(cell.instrument);
            if (cell.volume) packed.push_back(cell.volume);
            if (cell.effect) packed.push_back(cell.effect);
            if (cell.param) packed.push_back(cell.param);
        }
    }
    // The packed size goes into a 16-bit field below.
    if (packed.size() > 0xffff) throw std::runtime_error("pattern too large");
    b.u32(9);
    b.u8(0);
    b.u16(uint16_t(p.rows()));
    b.u16(uint16_t(packed.size()));
    for (uint8_t v : packed) b.u8(v);
}

void writeInstrument(Bytes& b, const Instrument& in) {
    // The header's stated size; what is not written below is padding.
    const uint32_t headerSize = 263;
    const size_t start = b.size();
    b.u32(headerSize);
    b.text(in.name, 22);
    b.u8(0);
    b.u16(1);   // one sample
    b.u32(40);  // sample header size
    b.zeros(96);  // every note plays sample 0
    for (size_t i = 0; i < 12; ++i) {
        b.u16(i < in.envelope.size() ? in.envelope[i].tick : 0);
        b.u16(i < in.envelope.size() ? in.envelope[i].value : 0);
    }
    b.zeros(48);  // no panning envelope
    b.u8(uint8_t(in.envelope.size()));
    b.u8(0);
    // No sustain and sustain at point 0 both write 0 here; bit 2 of the envelope type tells them
    // apart.
    b.u8(uint8_t(in.sustainPoint < 0 ? 0 : in.sustainPoint));
    b.u8(0);
    b.u8(0);
    b.zeros(3);
    uint8_t envelopeType = 0;
    if (!in.envelope.empty()) envelopeType |= 1;
    if (in.sustainPoint >= 0) envelopeType |= 2;
    b.u8(envelopeType);
    b.u8(0);
    b.u8(0);  // sine vibrato
    b.u8(in.vibratoSweep);
    b.u8(in.vibratoDepth);
    b.u8(in.vibratoRate);
    b.u16(in.fadeout);
    // The fields above take 241 bytes, leaving 22. They must never exceed headerSize, or this
    // unsigned subtraction wraps.
    b.zeros(headerSize - (b.size() - start));

    const uint32_t bytes = uint32_t(in.sample.size() * 2);
    // The format counts sample length and loop in bytes, hence the doubling of frames.
    b.u32(bytes);
    b.u32(in.loopStart * 2);
    b.u32(in.loopLength * 2);
    b.u8(in.volume);
    b.u8(uint8_t(in.finetune));
    b.u8(uint8_t((in.loopLength ? 1 : 0) | 0x10));  // forward loop, 16-bit
    b.u8(in.panning);
    b.u8(uint8_t(in.relativeNote));
    b.u8(0);
    b.text(in.name, 22);

    // Sample data is stored as differences from the previous value.
    int16_t previous = 0;
    for (int16_t v : in.sample) {
        // The difference wraps at 16 bits and the player's sum wraps back: 30000 to -30000 stores
        // 5536.
        b.u16(uint16_t(int16_t(v - previous)));
        previous = v;
    }
}

}  // namespace

uint8_t note(const char* name) {
    static const char* const names[] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    for (int i = 0; i < 12; ++i) {
        if (std::strncmp(name, names[i], 2) == 0 && name[2] >= '0' && name[2] <= '7') {
            // "C-4" gives 4 * 12 + 0 + 1 = 49; the highest, "B-7", gives 96, just below kKeyOff.
            return uint8_t((name[2] - '0') * 12 + i + 1);
        }
    }
    throw std::runtime_error(std::string("not a note: ") + name);
}

std::vector<uint8_t> writeXm(const Song& song) {
    std::vector<uint8_t> out;
    Bytes b(out);
    b.text("Extended Module: ", 17);
    b.text(song.name, 20);
    b.u8(0x1a);
    b.text("Vestara tools", 20, ' ');
    b.u16(0x0104);
    // Header size counted from this field: 4 bytes, eight 16-bit values and the 256-byte order
    // table.
    b.u32(276);
    b.u16(uint16_t(song.order.size()));
    b.u16(0);  // restart at the first order
    b.u16(uint16_t(song.channels));
    b.u16(uint16_t(song.patterns.size()));
    b.u16(uint16_t(song.instruments.size()));
    b.u16(1);  // linear frequency table
    b.u16(uint16_t(song.speed));
    b.u16(uint16_t(song.tempo));
    for (size_t i = 0; i < 256; ++i) b.u8(i < song.order.size() ? song.order[i] : 0);
    for (const Pattern& p : song.patterns) writePattern(b, p);
    // Cells number instruments from 1 in this order, since 0 means none.
    for (const Instrument& in : song.instruments) writeInstrument(b, in);
    return out;
}

int songWriterMain(int argc, char** argv, Song (*compose)()) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.xm\n", argv[0]);
        return 2;
    }
    // Composing finishes before the file is opened, so an exception leaves an existing file
    // untouched.
    const std::vector<uint8_t> bytes = writeXm(compose());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushing first brings out buffered write errors; a failed open also ends up here.
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write \"%s\"\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

}  // namespace music
