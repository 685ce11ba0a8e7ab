/*
 * Decodes a sound file held in memory into stereo float frames. libsndfile pulls its bytes through
 * the MemoryIo callbacks, which move a cursor in the decoder's own MemoryFile; the bytes are not
 * copied, so they must outlive the decoder. read() builds on readOnce() and, for a looping file,
 * seek(), and both of these keep position_ in step with libsndfile.
 */
#include "StreamDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quenda {

namespace {

// libsndfile reads the bytes in place, through these.
struct MemoryIo {
    static sf_count_t length(void* user) { return memory(user).size; }
    static sf_count_t seek(sf_count_t offset, int whence, void* user) {
        auto& m = memory(user);
        sf_count_t at = offset;
        if (whence == SEEK_CUR) at += m.at;
        if (whence == SEEK_END) at += m.size;
        // A position right at the end is allowed, and reading there gives 0 bytes; a refused seek
        // leaves the cursor where it was.
        if (at < 0 || at > m.size) return -1;
        m.at = at;
        return at;
    }
    static sf_count_t read(void* buffer, sf_count_t count, void* user) {
        auto& m = memory(user);
        const sf_count_t n = std::max<sf_count_t>(0, std::min(count, m.size - m.at));
        if (n) std::memcpy(buffer, m.data + m.at, static_cast<size_t>(n));
        m.at += n;
        return n;
    }
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* user) { return memory(user).at; }
    static MemoryFile& memory(void* user) { return *static_cast<MemoryFile*>(user); }
};

SF_VIRTUAL_IO memoryIo = {MemoryIo::length, MemoryIo::seek, MemoryIo::read, MemoryIo::write, MemoryIo::tell};

}  // namespace

StreamDecoder::StreamDecoder(const void* data, uint64_t size, bool loop)
    : memory_{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size), 0}, loop_(loop) {}

std::unique_ptr<StreamDecoder> StreamDecoder::open(const void* data, uint64_t size, bool loop, std::string& error) {
    if (!data || size == 0) {
        error = "no data";
        return nullptr;
    }
    // The decoder is on the heap before the file opens because libsndfile keeps the address of
    // memory_ for its later callbacks; the object must not move after that.
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder(data, size, loop));
    decoder->file_ = sf_open_virtual(&memoryIo, SFM_READ, &decoder->info_, &decoder->memory_);
    if (!decoder->file_) {
        // With no handle to ask, a null one yields the reason of the last failed open.
        error = sf_strerror(nullptr);
        return nullptr;
    }
    if (decoder->info_.channels < 1 || decoder->info_.samplerate < 1) {
        error = "no channels or no sample rate";
        return nullptr;
    }
    if (decoder->info_.channels != 2) decoder->interleaved_.resize(kDecodeChunk * decoder->info_.channels);
    return decoder;
}

StreamDecoder::~StreamDecoder() {
    if (file_) sf_close(file_);
}

// A mono file plays on both sides; of more channels the first two play.
size_t StreamDecoder::readOnce(float* stereo, size_t frames) {
    // interleaved_ has room for kDecodeChunk frames and no more, so a larger request is cut to
    // that.
    frames = std::min(frames, kDecodeChunk);
    const int channels = info_.channels;
    sf_count_t got = 0;
    if (channels == 2) {
        got = sf_readf_float(file_, stereo, static_cast<sf_count_t>(frames));
    } else {
        got = sf_readf_float(file_, interleaved_.data(), static_cast<sf_count_t>(frames));
        for (sf_count_t i = 0; i < got; ++i) {
            const float* in = &interleaved_[static_cast<size_t>(i * channels)];
            stereo[2 * i] = in[0];
            stereo[2 * i + 1] = channels > 1 ? in[1] : in[0];
        }
    }
    if (got < 0) got = 0;
    position_ += static_cast<uint64_t>(got);
    return static_cast<size_t>(got);
}

size_t StreamDecoder::read(float* stereo, size_t frames) {
    size_t got = readOnce(stereo, frames);
    // With 300 frames left and 1000 wanted, the first pass gives 300 and the second up to 700 from
    // the start, written from stereo[600]. A file that has yielded nothing keeps position_ at 0
    // and is not rewound.
    if (got < frames && loop_ && position_ > 0) {
        seek(0);
        got += readOnce(stereo + 2 * got, frames - got);
    }
    return got;
}

void StreamDecoder::seek(uint64_t frame) {
    // A length of 0 means libsndfile reported none, so there is no end to clamp to.
    if (length() > 0) frame = std::min(frame, length());
    const sf_count_t at = sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET);
    if (at >= 0) position_ = static_cast<uint64_t>(at);
}

}  // namespace quenda
