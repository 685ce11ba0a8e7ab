// Sound files (WAV, FLAC, Ogg Vorbis and Opus, MP3 where libsndfile has it)
// decoded from memory through libsndfile.
#pragma once

#include <sndfile.h>

#include <memory>
#include <string>
#include <vector>

#include "MusicDecoder.h"

namespace quenda {

// What libsndfile reads from: the bytes and where it is in them.
struct MemoryFile {
    const unsigned char* data;
    sf_count_t size;
    sf_count_t at;
};

class StreamDecoder : public MusicDecoder {
public:
    // Reads from `data` as long as it lives; null, with the reason in
    // `error`, when the bytes are no sound file.
    static std::unique_ptr<StreamDecoder> open(const void* data, uint64_t size, bool loop, std::string& error);
    ~StreamDecoder() override;
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    uint32_t rate() const override { return static_cast<uint32_t>(info_.samplerate); }
    uint64_t length() const override { return info_.frames > 0 ? static_cast<uint64_t>(info_.frames) : 0; }
    bool loops() const override { return loop_; }
    size_t read(float* stereo, size_t frames) override;
    void seek(uint64_t frame) override;
    uint64_t position() const override { return position_; }

    int channels() const { return info_.channels; }

private:
    StreamDecoder(const void* data, uint64_t size, bool loop);
    size_t readOnce(float* stereo, size_t frames);

    MemoryFile memory_;
    bool loop_;
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
    uint64_t position_ = 0;
    std::vector<float> interleaved_;  // files that are not stereo are read here first
};

}  // namespace quenda
