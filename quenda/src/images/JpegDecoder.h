#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "images/ImageShrinker.h"

namespace quenda {

// JPEG through libjpeg-turbo, a row at a time: an image shrunk by 2, 4 or 8
// (or a multiple) is scaled by the decoder itself, the rest of the factor
// as the rows come. Memory follows the image drawn, not the file.
class JpegDecoder {
public:
    static bool isJpeg(const uint8_t* data, size_t size);
    // NeedsWhole for colour spaces the decoder does not turn into RGB (CMYK).
    static RowDecoding decode(const uint8_t* data, size_t size, const ShrinkFactor& factorFor, DecodedImage& out,
                         std::string& error);
};

}  // namespace quenda
