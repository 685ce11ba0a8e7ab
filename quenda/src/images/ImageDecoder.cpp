/*
 * Recognises PNG and JPEG by their leading bytes and gives them to the row decoders. Other data,
 * and files those decoders return as NeedsWhole, are loaded in full by stb_image and then shrunk.
 */
#include "images/ImageDecoder.h"

#include <stb_image.h>

#include <climits>
#include <memory>

#include "images/JpegDecoder.h"
#include "images/PngDecoder.h"

namespace quenda {

bool ImageDecoder::decode(const uint8_t* data, size_t size, const ShrinkFactor& factorFor, DecodedImage& out,
                          std::string& error) {
    RowDecoding rows = RowDecoding::NeedsWhole;
    if (PngDecoder::isPng(data, size)) {
        rows = PngDecoder::decode(data, size, factorFor, out, error);
    } else if (JpegDecoder::isJpeg(data, size)) {
        rows = JpegDecoder::decode(data, size, factorFor, out, error);
    }
    // A Failed result ends here with the decoder's own error; stb_image is not tried as a second
    // chance.
    if (rows != RowDecoding::NeedsWhole) return rows == RowDecoding::Decoded;
    return decodeWhole(data, size, factorFor, out, error);
}

bool ImageDecoder::decodeWhole(const uint8_t* data, size_t size, const ShrinkFactor& factorFor, DecodedImage& out,
                               std::string& error) {
    if (size > static_cast<size_t>(INT_MAX)) {
        error = "the file is larger than 2 GB";
        return false;
    }
    // Judged from the header where it can be read, before the pixels are.
    const int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    if (stbi_info_from_memory(data, length, &w, &h, &channels) && factorFor(w, h, error) == 0) return false;
    // The 4 asks for RGBA whatever the file holds, which is the layout addRow reads.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(data, length, &w, &h, &channels, 4),
                                                     stbi_image_free);
    if (!pixels) {
        error = stbi_failure_reason();
        return false;
    }
    // Asked again because the header may have been unreadable above, so factorFor can run twice
    // for one image.
    const int factor = factorFor(w, h, error);
    if (factor == 0) return false;
    ImageShrinker shrinker(w, h, factor);
    for (int y = 0; y < h; ++y) shrinker.addRow(pixels.get() + static_cast<size_t>(y) * w * 4);
    out = shrinker.take();
    return true;
}

}  // namespace quenda
