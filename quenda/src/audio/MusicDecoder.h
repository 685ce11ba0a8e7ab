// A piece of music decoded into stereo float frames at its own rate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quenda {

// The most frames a channel asks a decoder for at once.
constexpr size_t kDecodeChunk = 1024;

class MusicDecoder {
public:
    virtual ~MusicDecoder() = default;

    virtual uint32_t rate() const = 0;
    // Frames of one pass through the piece; 0 when it cannot be told.
    virtual uint64_t length() const = 0;
    virtual bool loops() const = 0;
    // Where a looping piece goes on after its end.
    virtual uint64_t loopStart() const { return 0; }

    // Decodes up to `frames` (at most kDecodeChunk) frames; fewer only at the
    // end of a piece that does not loop.
    virtual size_t read(float* stereo, size_t frames) = 0;
    // Moves to `frame` exactly; past the end it stays at the end.
    virtual void seek(uint64_t frame) = 0;
    // The frame the next read starts with.
    virtual uint64_t position() const = 0;
};

}  // namespace quenda
