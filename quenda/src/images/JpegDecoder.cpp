/*
 * Decodes a JPEG from memory one RGBA row at a time, splitting the shrink factor between libjpeg's
 * own scaling and an ImageShrinker. The libjpeg steps run in order through create, readHeader,
 * start and readRows. Each sets its own jump target, because a longjmp into a function that has
 * already returned is undefined.
 */
#include "images/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <csetjmp>
#include <jerror.h>
#include <jpeglib.h>

#include <new>
#include <vector>

namespace quenda {
namespace {

// A progressive image keeps all its coefficients while it decodes; one
// that needs more than this is refused rather than taking gigabytes.
const long kMaxDecoderMemory = 512L << 20;

// manager has to stay the first member: onError casts the jpeg_error_mgr pointer back to Errors.
struct Errors {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg expects error_exit not to return, so this keeps the message and jumps to the setjmp of
// the helper now running.
void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<Errors*>(info->err);
    if (info->err->msg_code == JERR_NO_BACKING_STORE) {
        std::snprintf(errors->message, sizeof errors->message,
                      "a progressive JPEG this large takes more than %ld MB to decode; save it as a baseline JPEG",
                      kMaxDecoderMemory >> 20);
    } else {
        info->err->format_message(info, errors->message);
    }
    std::longjmp(errors->jump, 1);
}

// Warnings about damaged data: the picture shows what could be read.
void onMessage(j_common_ptr) {}

// The largest scale the decoder offers that divides `factor`.
int decoderScale(int factor) {
    // Tried from the largest down: factor 12 gives 4 and leaves 3 to the shrinker, while factor 3
    // gives 1 and leaves all of it.
    for (int scale : {8, 4, 2}) {
        if (factor % scale == 0) return scale;
    }
    return 1;
}

// libjpeg leaves by longjmp: these hold nothing that needs destroying.
bool create(jpeg_decompress_struct& info, Errors& errors) {
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&info);
    return true;
}

bool readHeader(jpeg_decompress_struct& info, Errors& errors, const uint8_t* data, size_t size, bool& rgb) {
    if (setjmp(errors.jump)) return false;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Only the header has been read here, so decode can hand such a file over before any pixel
    // work.
    rgb = info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK;
    return true;
}

bool start(jpeg_decompress_struct& info, Errors& errors, int scale) {
    if (setjmp(errors.jump)) return false;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned int>(scale);
    info.out_color_space = JCS_EXT_RGBA;
    // info.mem exists only after create, and the limit has to be in place before
    // jpeg_start_decompress allocates the large buffers.
    info.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_start_decompress(&info);
    return true;
}

bool readRows(jpeg_decompress_struct& info, Errors& errors, JSAMPROW row, ImageShrinker& shrinker) {
    if (setjmp(errors.jump)) return false;
    while (info.output_scanline < info.output_height) {
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
        shrinker.addRow(row);
    }
    return true;
}

}  // namespace

bool JpegDecoder::isJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

RowDecoding JpegDecoder::decode(const uint8_t* data, size_t size, const ShrinkFactor& factorFor,
                                        DecodedImage& out, std::string& error) {
    jpeg_decompress_struct info{};
    Errors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onError;
    errors.manager.output_message = onMessage;
    struct Destroying {
        jpeg_decompress_struct& info;
        ~Destroying() { jpeg_destroy_decompress(&info); }
    } destroying{info};
    // Since info starts zeroed, the destructor above finds nothing to free if create fails early.
    if (!create(info, errors)) throw std::bad_alloc();
    bool rgb = true;
    if (!readHeader(info, errors, data, size, rgb)) {
        error = errors.message;
        return RowDecoding::Failed;
    }
    if (!rgb) return RowDecoding::NeedsWhole;
    const int factor = factorFor(static_cast<int>(info.image_width), static_cast<int>(info.image_height), error);
    if (factor == 0) return RowDecoding::Failed;
    const int scale = decoderScale(factor);
    if (!start(info, errors, scale)) {
        error = errors.message;
        return RowDecoding::Failed;
    }
    // output_width is the scaled width and is settled only once start has succeeded.
    std::vector<JSAMPLE> row(static_cast<size_t>(info.output_width) * 4);
    // Both steps round up, so the size matches a single shrink: 1000 pixels at factor 12 become
    // 250 by the decoder's 4, then 84 by the remaining 3.
    ImageShrinker shrinker(static_cast<int>(info.output_width), static_cast<int>(info.output_height), factor / scale);
    if (!readRows(info, errors, row.data(), shrinker)) {
        // The message is empty when readRows stopped on a missing row and not through onError.
        error = *errors.message ? errors.message : "the image ends early";
        return RowDecoding::Failed;
    }
    out = shrinker.take();
    return RowDecoding::Decoded;
}

}  // namespace quenda
