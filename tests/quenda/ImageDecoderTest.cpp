// Images decoded a row at a time (PNG, JPEG) or whole (the rest), shrunk as
// they decode: the same pixels stb_image gives, or their block means.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "images/ImageDecoder.h"

namespace {

using quenda::DecodedImage;
using quenda::ImageDecoder;

// A test picture: each sample a function of its place, so that rows,
// columns and channels that come out swapped or shifted show.
uint32_t sample(int x, int y, int c, int depth) {
    // The (x * y) % 5 term breaks the even slope. With depth 8, sample(2, 3, 1) is 14 + 39 + 29 +
    // 1 = 83; the modulo keeps each value within the bit depth.
    return static_cast<uint32_t>(x * 7 + y * 13 + c * 29 + (x * y) % 5) % (1u << depth);
}

// One row of the PNG test table. For a palette, transparentEntry gives every entry its own alpha;
// for gray and RGB it names one colour that is transparent.
struct PngKind {
    const char* name;
    int colour;  // PNG_COLOR_TYPE_...
    int depth;
    bool transparentEntry;  // a tRNS chunk
    bool interlaced;
};

// Encodes a w x h picture of sample() values with libpng, straight into a string. Palette and
// transparency have to be set before png_write_info, which writes those chunks ahead of the
// pixels.
std::string pngOf(const PngKind& kind, int w, int h) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands over the file in pieces, and the string passed as its I/O pointer collects
    // them.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, kind.depth, kind.colour,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int entries = 1 << kind.depth;
    if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(static_cast<size_t>(entries));
        for (int i = 0; i < entries; ++i) {
            // The casts wrap modulo 256: entry 7 has red 259, stored as 3. Since 37, 11 and 101
            // are odd, no two of the up to 256 entries share a value in any channel.
            palette[i] = png_color{static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                                   static_cast<png_byte>(i * 101)};
        }
        png_set_PLTE(png, info, palette.data(), entries);
    }
    if (kind.transparentEntry) {
        if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
            std::vector<png_byte> alpha(static_cast<size_t>(entries));
            // The transparent palette has depth 2, so its four alphas are 255, 195, 135 and 75.
            for (int i = 0; i < entries; ++i) alpha[i] = static_cast<png_byte>(255 - i * 60);
            png_set_tRNS(png, info, alpha.data(), entries, nullptr);
        } else {
            png_color_16 key{};
            // The key is the colour of pixel (1, 0), so at least one pixel is sure to match it: 7
            // for gray, and (7, 36, 65) for RGB at depth 8.
            key.gray = static_cast<png_uint_16>(sample(1, 0, 0, kind.depth));
            key.red = static_cast<png_uint_16>(sample(1, 0, 0, kind.depth));
            key.green = static_cast<png_uint_16>(sample(1, 0, 1, kind.depth));
            key.blue = static_cast<png_uint_16>(sample(1, 0, 2, kind.depth));
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(h), std::vector<png_byte>(png_get_rowbytes(png, info)));
    for (int y = 0; y < h; ++y) {
        // The bit position restarts with each row, because PNG rows begin on a byte boundary, but
        // runs on across pixels and channels with no gaps.
        size_t bit = 0;
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                const uint32_t v = sample(x, y, c, kind.depth);
                // Bits go in from the highest down. At depth 4 the second pixel starts at bit 4
                // with mask 0x08, the low half of the byte; at depth 16 the same loop yields the
                // big-endian order PNG asks for.
                for (int b = kind.depth - 1; b >= 0; --b, ++bit) {
                    if ((v >> b) & 1) rows[y][bit / 8] |= static_cast<png_byte>(0x80 >> (bit % 8));
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // Takes all rows at once, which lets libpng make the seven passes of an interlaced file
    // itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Encodes a picture of four flat areas in memory, with one or three components, as a baseline or
// progressive file.
std::string jpegOf(int w, int h, bool gray, bool progressive) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = gray ? 1 : 3;
    c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are chosen from in_color_space, so that must be set first; quality and
    // progression then adjust the defaults and must come after.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(w) * c.input_components);
    for (int y = 0; y < h; ++y) {
        // Broad areas, as photographs have, that a lossy decoder keeps.
        for (int x = 0; x < w; ++x) {
            for (int k = 0; k < c.input_components; ++k) {
                // The top left area is (60, 40, 20) and the bottom right one (240, 220, 200), so
                // no sum leaves the range of a byte.
                row[static_cast<size_t>(x) * c.input_components + k] =
                    static_cast<JSAMPLE>((x < w / 2 ? 60 : 200) + (y < h / 2 ? 0 : 40) - k * 20);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Buffer and size are final only after jpeg_finish_compress. jpeg_mem_dest allocated the
    // buffer with malloc and leaves it to the caller, so it is copied and then freed.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// Gives the tests a format that is neither PNG nor JPEG. The callback appends, as the writer may
// deliver the file in several pieces.
std::string bmpOf(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) rgb[(static_cast<size_t>(y) * w + x) * 3 + c] = sample(x, y, c, 8);
        }
    }
    std::string out;
    stbi_write_bmp_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
        &out, w, h, 3, rgb.data());
    return out;
}

// stb_image's RGBA pixels of the file.
DecodedImage stbOf(const std::string& file) {
    DecodedImage image;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the layout matches the decoder's
    // output. On failure the pointer is null and the pixels stay empty.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), static_cast<int>(file.size()),
                                            &image.width, &image.height, &channels, 4);
    if (pixels) image.pixels.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

// The mean of each factor x factor block, fewer at the right and bottom.
DecodedImage shrunk(const DecodedImage& image, int factor) {
    DecodedImage out;
    // Rounds up so that a partial block still yields a pixel: 41 by 3 gives 14 columns, the last
    // one averaging only x = 39 and 40.
    out.width = (image.width + factor - 1) / factor;
    out.height = (image.height + factor - 1) / factor;
    for (int by = 0; by < out.height; ++by) {
        for (int bx = 0; bx < out.width; ++bx) {
            for (int c = 0; c < 4; ++c) {
                uint32_t sum = 0, count = 0;
                for (int y = by * factor; y < std::min(image.height, (by + 1) * factor); ++y) {
                    for (int x = bx * factor; x < std::min(image.width, (bx + 1) * factor); ++x, ++count) {
                        sum += image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + c];
                    }
                }
                // Adding half the count rounds to the nearest value: for 9 pixels, a sum of 40
                // gives 4 and 41 gives 5. The exact PNG and BMP cases depend on the decoder
                // rounding the same way.
                out.pixels.push_back(static_cast<uint8_t>((sum + count / 2) / count));
            }
        }
    }
    return out;
}

// Decodes with a fixed factor whatever the image's size, and records a test failure with the
// decoder's message if it is refused.
DecodedImage decoded(const std::string& file, int factor, std::string& error) {
    DecodedImage image;
    const quenda::ShrinkFactor factorFor = [factor](int, int, std::string&) { return factor; };
    EXPECT_TRUE(ImageDecoder::decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), factorFor, image,
                                     error))
        << error;
    return image;
}

int largestDifference(const DecodedImage& a, const DecodedImage& b) {
    int largest = 0;
    // Compares only the length both have in common, so a missing tail would go unnoticed. Callers
    // assert equal sizes first.
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        largest = std::max(largest, std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i])));
    }
    return largest;
}

TEST(ImageDecoder, PngOfEveryKindComesOutAsStbImageReadsIt) {
    const PngKind kinds[] = {
        {"gray 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"gray 2-bit", PNG_COLOR_TYPE_GRAY, 2, false, false},
        {"gray 4-bit", PNG_COLOR_TYPE_GRAY, 4, false, false},
        {"gray 8-bit", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"gray 16-bit", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"gray with a transparent value", PNG_COLOR_TYPE_GRAY, 8, true, false},
        {"gray and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"gray and alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
        {"palette 1-bit", PNG_COLOR_TYPE_PALETTE, 1, false, false},
        {"palette 4-bit", PNG_COLOR_TYPE_PALETTE, 4, false, false},
        {"palette 8-bit", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 2, true, false},
        {"interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // A width of 13 leaves the last byte of a row partly filled at depths 1, 2 and 4, where
        // unpacking errors would show.
        const std::string file = pngOf(kind, 13, 6);
        const DecodedImage expected = stbOf(file);
        // Makes sure the reference itself was read before anything is compared with it.
        ASSERT_EQ(expected.width, 13);
        std::string error;
        const DecodedImage image = decoded(file, 1, error);
        EXPECT_EQ(image.width, 13);
        EXPECT_EQ(image.height, 6);
        EXPECT_EQ(image.pixels, expected.pixels);
    }
}

TEST(ImageDecoder, JpegComesOutCloseToWhatStbImageReads) {
    const struct {
        const char* name;
        bool gray;
        bool progressive;
    } kinds[] = {{"baseline", false, false}, {"progressive", false, true}, {"gray", true, false}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // 37 x 21 is no multiple of the 8 x 8 JPEG block, so blocks at the right and bottom edges
        // are cut.
        const std::string file = jpegOf(37, 21, kind.gray, kind.progressive);
        std::string error;
        const DecodedImage image = decoded(file, 1, error);
        const DecodedImage expected = stbOf(file);
        EXPECT_EQ(image.width, 37);
        EXPECT_EQ(image.height, 21);
        ASSERT_EQ(image.pixels.size(), expected.pixels.size());
        // The decoders may round their transforms a little differently.
        EXPECT_LE(largestDifference(image, expected), 4);
    }
}

TEST(ImageDecoder, ShrinksToTheMeanOfEachBlockAsItDecodes) {
    const PngKind rgba{"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false};
    const struct {
        const char* name;
        std::string file;
        int factor;
        int tolerance;  // a JPEG shrunk by its decoder may round a little differently
    } cases[] = {
        {"PNG by 3", pngOf(rgba, 41, 19), 3, 0},
        {"PNG by 5", pngOf(rgba, 40, 20), 5, 0},
        {"BMP by 4, decoded whole", bmpOf(41, 19), 4, 0},
        {"JPEG by 2, scaled by the decoder", jpegOf(64, 48, false, false), 2, 4},
        {"JPEG by 6, by the decoder and the rows", jpegOf(61, 45, false, false), 6, 4},
        {"progressive JPEG by 4", jpegOf(64, 48, false, true), 4, 4},
    };
    // 41 x 19 by 3 gives 14 x 7 with partial blocks at both edges, while 40 x 20 by 5 divides
    // evenly into 8 x 4. The PNG and BMP cases allow no difference at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const DecodedImage image = decoded(c.file, c.factor, error);
        // The expected picture is shrunk from stb_image's full-size pixels, so it owes nothing to
        // the decoder under test.
        const DecodedImage expected = shrunk(stbOf(c.file), c.factor);
        EXPECT_EQ(image.width, expected.width);
        EXPECT_EQ(image.height, expected.height);
        ASSERT_EQ(image.pixels.size(), expected.pixels.size());
        EXPECT_LE(largestDifference(image, expected), c.tolerance);
    }
}

TEST(ImageDecoder, TheSizeIsJudgedFromTheHeaderAndDamageIsTold) {
    const PngKind rgb{"RGB", PNG_COLOR_TYPE_RGB, 8, false, false};
    // The same file serves twice: whole, where only the judge can make it fail, and cut in half,
    // where the header is still readable and the failure comes later.
    const std::string png = pngOf(rgb, 30, 20);
    const struct {
        const char* name;
        std::string file;
        bool refused;  // by its size, which the header tells
        const char* error;
    } cases[] = {
        {"PNG", png, true, "refused at 30x20"},
        {"JPEG", jpegOf(30, 20, false, false), true, "refused at 30x20"},
        {"BMP", bmpOf(30, 20), true, "refused at 30x20"},
        {"a PNG cut short", png.substr(0, png.size() / 2), false, "the file ends early"},
        {"no image", "just some text, not a picture", false, "unknown image type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quenda::ShrinkFactor judge = [&c](int w, int h, std::string& why) {
            // The text is set even when the size is accepted. The cut PNG must still end with its
            // own error, so words left by an accepting judge may not be what the caller gets.
            why = "refused at " + std::to_string(w) + "x" + std::to_string(h);
            // A factor of 0 refuses the image, and the judge's text becomes the decoder's error; 1
            // accepts it at full size.
            return c.refused ? 0 : 1;
        };
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(ImageDecoder::decode(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), judge, image,
                                          error));
        EXPECT_EQ(error, c.error);
        // A failed decode leaves no pixels behind, not even rows that the cut PNG may have yielded
        // before its data ran out.
        EXPECT_TRUE(image.pixels.empty());
    }
}

}  // namespace
