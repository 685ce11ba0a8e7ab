#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quenda {

// The whole factor an image of that size is shrunk by as it decodes; 0
// refuses it, with the reason in `why`.
using ShrinkFactor = std::function<int(int width, int height, std::string& why)>;

// How a decoder that reads a row at a time ended.
enum class RowDecoding {
    Decoded,
    Failed,
    NeedsWhole,  // a kind of the format whose rows do not come one by one: decode it whole
};

// An image as it is drawn: RGBA, top row first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Takes an image's RGBA rows top to bottom and keeps the image shrunk by a
// whole factor: each factor x factor block (fewer pixels at the right and
// bottom edges) becomes the mean of its pixels. What it holds is the shrunk
// image and one row of sums, never the image as large as it came.
class ImageShrinker {
public:
    ImageShrinker(int width, int height, int factor);

    // The next row of `width` RGBA pixels.
    void addRow(const uint8_t* rgba);
    // The shrunk image, once every row came.
    DecodedImage take();

    // The size a side of `side` pixels becomes, partial blocks included.
    static int shrunk(int side, int factor) { return (side + factor - 1) / factor; }

private:
    void flushBlockRow();

    int width_;
    int height_;
    int factor_;
    int row_ = 0;          // rows taken so far
    int rowsInBlock_ = 0;  // of the block row being summed
    std::vector<uint32_t> sums_;
    DecodedImage out_;
};

}  // namespace quenda
