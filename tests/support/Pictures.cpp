/*
 * Compares two image files pixel by pixel and fails the running test when too many pixels differ
 * clearly. Both are loaded as RGB, must exist and must have the same size before any pixel is
 * compared.
 */
#include "Pictures.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct Image {
    int width = 0, height = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

Image load(const std::string& path) {
    Image image;
    int channels = 0;
    // Asks for three channels whatever the file holds, so alpha is not compared. On failure the
    // pointer is null, which the caller checks.
    image.pixels.reset(stbi_load(path.c_str(), &image.width, &image.height, &channels, 3));
    return image;
}

}  // namespace

// Drivers round edges and blends a little differently; a changed drawing
// changes pixels by far more, and more of them.
void expectSamePicture(const std::string& committedPath, const std::string& drawnPath, const std::string& what) {
    const Image committed = load(committedPath);
    const Image now = load(drawnPath);
    ASSERT_TRUE(committed.pixels) << committedPath << " is missing; run tools/docs-images";
    ASSERT_TRUE(now.pixels) << what << ": nothing drawn";
    ASSERT_EQ(committed.width, now.width) << what;
    ASSERT_EQ(committed.height, now.height) << what;
    const size_t pixels = static_cast<size_t>(now.width) * now.height;
    size_t changed = 0;
    for (size_t p = 0; p < pixels; ++p) {
        // A pixel is judged by its worst channel, so a strong change in blue alone counts.
        int most = 0;
        for (size_t c = 0; c < 3; ++c) {
            most = std::max(most, std::abs(committed.pixels.get()[p * 3 + c] - now.pixels.get()[p * 3 + c]));
        }
        if (most > 48) ++changed;
    }
    // One pixel in a hundred may differ: 640 of a 320 by 200 picture.
    EXPECT_LE(changed, pixels / 100) << what << ": " << changed << " pixels of " << committedPath
                                     << " differ from what the player draws; if the change is meant, run "
                                        "tools/docs-images";
}
