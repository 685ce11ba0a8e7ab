#include "gl/GlReadback.h"

#include <cstring>

#include "gl/GlFrame.h"

namespace quenda {

GlReadback::GlReadback() {
    for (Slot& slot : slots_) glGenBuffers(1, &slot.buffer);
}

GlReadback::~GlReadback() {
    for (Slot& slot : slots_) {
        if (slot.fence) glDeleteSync(slot.fence);
        glDeleteBuffers(1, &slot.buffer);
    }
}

bool GlReadback::queue(GlFrame& frame) {
    if (count_ == kDepth) return false;
    Slot& slot = slots_[(oldest_ + count_) % kDepth];
    slot.width = frame.width();
    slot.height = frame.height();
    const size_t bytes = static_cast<size_t>(slot.width) * slot.height * 4;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    if (bytes != slot.capacity) {
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
        slot.capacity = bytes;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.presentedFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound the pointer is an offset into it: the call
    // returns at once and the copy runs on the GPU.
    glReadPixels(0, 0, slot.width, slot.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Later reads of the engine go to client memory again.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.drawFramebuffer());
    ++count_;
    return true;
}

bool GlReadback::take(uint8_t* rgba) {
    if (count_ == 0) return false;
    Slot& slot = slots_[oldest_];
    oldest_ = (oldest_ + 1) % kDepth;
    --count_;
    if (slot.fence) {
        // The first wait flushes what is queued, so that the fence can signal.
        GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
        while (glClientWaitSync(slot.fence, flags, 1000000000) == GL_TIMEOUT_EXPIRED) flags = 0;
        glDeleteSync(slot.fence);
        slot.fence = nullptr;
    }
    const size_t row = static_cast<size_t>(slot.width) * 4;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    const auto* mapped =
        static_cast<const uint8_t*>(glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(slot.capacity),
                                                     GL_MAP_READ_BIT));
    if (mapped) {
        // GL's rows start at the bottom.
        for (int y = 0; y < slot.height; ++y) {
            std::memcpy(rgba + static_cast<size_t>(y) * row, mapped + static_cast<size_t>(slot.height - 1 - y) * row,
                        row);
        }
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return mapped != nullptr;
}

}  // namespace quenda
