#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "images/ImageShrinker.h"

namespace quenda {

// Decodes an image file into RGBA, shrunk by a whole factor as it decodes.
// PNG and JPEG come a row at a time, so their memory follows the image
// drawn; the other formats stb_image reads (TGA, BMP, GIF, PSD, HDR, PIC,
// PNM, and interlaced PNG, CMYK JPEG) are decoded whole, then shrunk.
class ImageDecoder {
public:
    // `factorFor` is asked once the size is known: from the header, before
    // any pixel is decoded, where the format tells it. False with the reason
    // in `error`.
    static bool decode(const uint8_t* data, size_t size, const ShrinkFactor& factorFor, DecodedImage& out,
                       std::string& error);

private:
    static bool decodeWhole(const uint8_t* data, size_t size, const ShrinkFactor& factorFor, DecodedImage& out,
                            std::string& error);
};

}  // namespace quenda
