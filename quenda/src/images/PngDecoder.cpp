/*
 * Decodes a non-interlaced PNG from memory, with libpng turning each row into RGBA8 for an
 * ImageShrinker. Reading is both the source for onRead and the place where onError leaves its
 * text. readHeader has to succeed before readRows, as it sets up the transforms and the row size.
 */
#include "images/PngDecoder.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace quenda {
namespace {

// What libpng reads from, and where its errors go. libpng leaves by
// longjmp: the functions that call it hold nothing that needs destroying.
struct Reading {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    char error[128] = {};
};

// libpng requires that an error handler does not return. The text is copied, cut to 127 characters
// if longer, so that decode can report it after the jump.
void onError(png_structp png, png_const_charp message) {
    auto* reading = static_cast<Reading*>(png_get_error_ptr(png));
    std::snprintf(reading->error, sizeof reading->error, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep out, png_size_t length) {
    auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
    // at never passes size, so the subtraction cannot wrap, whereas at + length could.
    if (length > reading->size - reading->at) png_error(png, "the file ends early");
    std::memcpy(out, reading->data + reading->at, length);
    reading->at += length;
}

// The header, and the transforms that make every kind RGBA8; false on an error.
bool readHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height, bool& interlaced) {
    // Each function that reads sets the jump target anew, since the frame of an earlier one is
    // gone.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    interlaced = interlace != PNG_INTERLACE_NONE;
    // Palettes become RGB, grey below 8 bits becomes 8, and a tRNS chunk becomes alpha. The later
    // alpha filler of 0xFF then applies only to images still without alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Has to follow the transforms: it updates info, so that png_get_rowbytes in decode gives the
    // size of the converted row.
    png_read_update_info(png, info);
    return true;
}

bool readRows(png_structp png, png_bytep row, png_uint_32 height, ImageShrinker& shrinker) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        shrinker.addRow(row);
    }
    return true;
}

}  // namespace

// The size is tested first so that the comparison does not read past short data.
bool PngDecoder::isPng(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

RowDecoding PngDecoder::decode(const uint8_t* data, size_t size, const ShrinkFactor& factorFor,
                                      DecodedImage& out, std::string& error) {
    Reading reading{data, size};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    struct Destroying {
        png_structp& png;
        png_infop& info;
        ~Destroying() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    } destroying{png, info};
    if (!info) throw std::bad_alloc();
    png_set_read_fn(png, &reading, onRead);
    // As other decoders do, a damaged checksum is no reason to refuse a picture.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_uint_32 width = 0, height = 0;
    bool interlaced = false;
    if (!readHeader(png, info, width, height, interlaced)) {
        error = reading.error;
        return RowDecoding::Failed;
    }
    // Interlaced rows arrive over several passes, while the shrinker needs finished rows in order.
    // factorFor has not been asked yet; the whole decoding does that.
    if (interlaced) return RowDecoding::NeedsWhole;
    const int factor = factorFor(static_cast<int>(width), static_cast<int>(height), error);
    if (factor == 0) return RowDecoding::Failed;
    // addRow reads width x 4 bytes per row, so any other row size would make it read the wrong
    // bytes or run past the buffer.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        error = "its pixels do not come out as RGBA";
        return RowDecoding::Failed;
    }
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    ImageShrinker shrinker(static_cast<int>(width), static_cast<int>(height), factor);
    if (!readRows(png, row.data(), height, shrinker)) {
        error = reading.error;
        return RowDecoding::Failed;
    }
    out = shrinker.take();
    return RowDecoding::Decoded;
}

}  // namespace quenda
