/*
 * Sums incoming rows into one accumulator per output column and channel, and writes a row of means
 * whenever a block row is full or the image ends. At factor 1 rows are copied straight through.
 */
#include "images/ImageShrinker.h"

#include <algorithm>
#include <cstring>

namespace quenda {

ImageShrinker::ImageShrinker(int width, int height, int factor)
    : width_(width), height_(height), factor_(std::max(factor, 1)) {
    out_.width = shrunk(width, factor_);
    out_.height = shrunk(height, factor_);
    out_.pixels.resize(static_cast<size_t>(out_.width) * out_.height * 4);
    if (factor_ > 1) sums_.assign(static_cast<size_t>(out_.width) * 4, 0u);
}

void ImageShrinker::addRow(const uint8_t* rgba) {
    if (row_ >= height_) return;
    ++row_;
    if (factor_ == 1) {
        std::memcpy(out_.pixels.data() + static_cast<size_t>(row_ - 1) * width_ * 4, rgba,
                    static_cast<size_t>(width_) * 4);
        return;
    }
    for (int x = 0; x < width_; ++x) {
        uint32_t* sum = &sums_[static_cast<size_t>(x / factor_) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += rgba[x * 4 + c];
    }
    if (++rowsInBlock_ == factor_ || row_ == height_) flushBlockRow();
}

void ImageShrinker::flushBlockRow() {
    const int by = (row_ - 1) / factor_;
    uint8_t* out = out_.pixels.data() + static_cast<size_t>(by) * out_.width * 4;
    for (int bx = 0; bx < out_.width; ++bx) {
        // Width 10 at factor 4 gives 3 blocks, the last with min(10, 12) - 8 = 2 columns, so edge
        // means divide by the pixels really there.
        const int cols = std::min(width_, (bx + 1) * factor_) - bx * factor_;
        const uint32_t count = static_cast<uint32_t>(cols * rowsInBlock_);
        for (int c = 0; c < 4; ++c) {
            uint32_t& sum = sums_[static_cast<size_t>(bx) * 4 + c];
            // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2.
            out[bx * 4 + c] = static_cast<uint8_t>((sum + count / 2) / count);
            sum = 0;
        }
    }
    rowsInBlock_ = 0;
}

DecodedImage ImageShrinker::take() { return std::move(out_); }

}  // namespace quenda
