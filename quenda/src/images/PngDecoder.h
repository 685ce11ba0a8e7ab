#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "images/ImageShrinker.h"

namespace quenda {

// PNG through libpng, a row at a time, shrunk as it decodes: memory follows
// the image drawn, not the file. Every kind of PNG comes out RGBA with 8 bits
// a channel (16-bit channels keep their high byte).
class PngDecoder {
public:
    static bool isPng(const uint8_t* data, size_t size);
    // NeedsWhole for an interlaced image, whose passes need the whole image.
    static RowDecoding decode(const uint8_t* data, size_t size, const ShrinkFactor& factorFor, DecodedImage& out,
                         std::string& error);
};

}  // namespace quenda
