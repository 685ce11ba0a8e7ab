/*
 * Answers questions about one piece of music by decoding it afresh, apart from playback. Grid,
 * spectrum and waveform are each built on first request, kept in a member and returned from there
 * afterwards. Only the waveform may be built on a second thread; `maker_` and `made_` decide who
 * may touch `waveform_`.
 */
#include "MusicAnalysis.h"

#include <system_error>

#include "ModuleDecoder.h"
#include "ModuleGrid.h"
#include "StreamBeats.h"
#include "StreamDecoder.h"
#include "quenda/CXAudio.h"

namespace quenda {

namespace {

// Silence in place of music that no longer decodes: the spectrum of nothing.
class Silence : public MusicDecoder {
public:
    // Must not be 0, since grid() divides by it: an undecodable stream gets a length of 0 / 44100
    // = 0 seconds.
    uint32_t rate() const override { return XAUDIO_RATE; }
    uint64_t length() const override { return 0; }
    bool loops() const override { return false; }
    size_t read(float*, size_t) override { return 0; }
    void seek(uint64_t) override {}
    uint64_t position() const override { return 0; }
};

}  // namespace

MusicAnalysis::MusicAnalysis(bool module, const void* data, uint64_t size, uint32_t flags)
    : module_(module), data_(data), size_(size), flags_(flags) {}

std::unique_ptr<MusicAnalysis> MusicAnalysis::forModule(const void* data, size_t size, uint32_t flags) {
    std::unique_ptr<MusicAnalysis> analysis(new MusicAnalysis(true, nullptr, size, flags));
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    analysis->copy_.assign(bytes, bytes + size);
    // Points into `copy_`, so `copy_` must not change after this.
    analysis->data_ = analysis->copy_.data();
    return analysis;
}

std::unique_ptr<MusicAnalysis> MusicAnalysis::forStream(const void* data, uint64_t size) {
    return std::unique_ptr<MusicAnalysis>(new MusicAnalysis(false, data, size, 0));
}

// Opens a new decoder on each call, so no two results share a read position. Never null: a failed
// open yields Silence and its reason is dropped.
std::unique_ptr<MusicDecoder> MusicAnalysis::decoder() const {
    std::string why;
    std::unique_ptr<MusicDecoder> decoder;
    if (module_) {
        decoder = ModuleDecoder::open(data_, static_cast<size_t>(size_), flags_ & ~XAUDIO_LOOP, why);
    } else {
        decoder = StreamDecoder::open(data_, size_, false, why);
    }
    if (!decoder) decoder = std::make_unique<Silence>();
    return decoder;
}

const MusicGrid& MusicAnalysis::grid() {
    if (grid_) return *grid_;
    grid_ = std::make_unique<MusicGrid>();
    bool found = false;
    double length = 0;
    if (module_) {
        found = ModuleGrid::read(data_, static_cast<size_t>(size_), *grid_, error_);
    } else {
        std::unique_ptr<MusicDecoder> whole = decoder();
        length = static_cast<double>(whole->length()) / whole->rate();
        found = StreamBeats::find(*whole, *grid_, error_);
    }
    // For a module `length` is still 0 here; only a stream's is measured.
    if (!found) {
        *grid_ =
            MusicGrid::steady(MusicGrid::NONE, 120.0, 0.0, length, MusicGrid::kRowsPerBeat, MusicGrid::kRowsPerBar);
    }
    return *grid_;
}

MusicSpectrum& MusicAnalysis::spectrum() {
    if (!spectrum_) spectrum_ = std::make_unique<MusicSpectrum>(decoder());
    return *spectrum_;
}

MusicAnalysis::~MusicAnalysis() {
    // The thread uses this object's members, and destroying a joinable std::thread would end the
    // program.
    if (maker_.joinable()) maker_.join();
}

const MusicWaveform& MusicAnalysis::waveform() {
    // Waits for a build under way, so the test below sees its result and nothing is decoded twice.
    if (maker_.joinable()) maker_.join();
    if (!waveform_) waveform_ = std::make_unique<MusicWaveform>(*decoder());
    made_ = true;
    return *waveform_;
}

const MusicWaveform* MusicAnalysis::waveformSoon() {
    if (made_) {
        if (maker_.joinable()) maker_.join();
        return waveform_.get();
    }
    // Started but not yet made: `waveform_` still belongs to the thread.
    if (maker_.joinable()) return nullptr;
    // The decoder reads the music's bytes, which stay as they are while this lives.
    try {
        maker_ = std::thread([this] {
            waveform_ = std::make_unique<MusicWaveform>(*decoder());
            // Set last, so whoever sees true also sees the finished `waveform_`.
            made_ = true;
        });
    } catch (const std::system_error&) {
        return &waveform();
    }
    return nullptr;
}

}  // namespace quenda
