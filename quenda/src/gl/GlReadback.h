#pragma once

#include <cstddef>
#include <cstdint>

#include "gl/Gl.h"

namespace quenda {

class GlFrame;

// Reads presented frames back without stalling the drawing: each frame is
// copied into a pixel-buffer object of its own while the next ones are
// drawn, and the oldest is mapped only once the GPU has finished it. The
// context that made it must be current in every call and at its end.
class GlReadback {
public:
    static constexpr int kDepth = 3;  // frames in flight

    GlReadback();
    ~GlReadback();
    GlReadback(const GlReadback&) = delete;
    GlReadback& operator=(const GlReadback&) = delete;

    // Starts reading the presented picture of `frame`; false when kDepth
    // reads are already queued.
    bool queue(GlFrame& frame);
    int queued() const { return count_; }
    // Waits for the oldest queued read and copies it, RGBA with its top row
    // first, into `rgba` (width * height * 4 bytes); false when none is
    // queued or the buffer cannot be mapped.
    bool take(uint8_t* rgba);

private:
    struct Slot {
        GLuint buffer = 0;
        GLsync fence = nullptr;
        int width = 0;
        int height = 0;
        size_t capacity = 0;
    };
    Slot slots_[kDepth];
    int oldest_ = 0;
    int count_ = 0;
};

}  // namespace quenda
