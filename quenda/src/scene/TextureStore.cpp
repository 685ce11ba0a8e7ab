#include "scene/TextureStore.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "images/ImageDecoder.h"
#include "quenda/Report.h"
#include "window/GlWindow.h"

namespace quenda {

namespace {

// Images are read up to this many pixels (16384x16384); larger ones are
// refused unread.
const uint64_t kMaxDecodedPixels = 1ull << 28;
// The most pixels a byte of an image file can hold: well above what the
// best compression of a single colour reaches (about 1400 in a GIF, 350 in
// a PNG), so a header that claims more lies, and is not decoded into
// gigabytes. Small images pass whatever their size.
const uint64_t kPixelsPerByte = 4096;
const uint64_t kFreePixels = 1u << 20;

}  // namespace

std::string TextureStore::budgetText(int side) {
    return std::to_string(kBudgetSide) + "x" + std::to_string(kBudgetSide) + " pixels or " + std::to_string(side) +
           " pixels a side";
}

int TextureStore::maxSide() {
    // The driver's limit once a context exists; a common one before.
    static GLint driver = 0;
    if (driver == 0 && GlWindow::contextCurrent()) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &driver);
    return driver > 0 ? driver : 16384;
}

Texture::~Texture() {
    if (id) glDeleteTextures(1, &id);
}

int TextureStore::shrinkFactor(int w, int h, size_t fileSize, std::string& why) {
    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (pixels > kMaxDecodedPixels) {
        why = "it is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than the " +
              std::to_string(kMaxDecodedPixels) + " an image may have";
        return 0;
    }
    if (pixels > kPixelsPerByte * fileSize + kFreePixels) {
        why = "it claims " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than a file of " +
              std::to_string(fileSize) + " bytes holds";
        return 0;
    }
    // Larger images are drawn shrunk by a whole factor, small enough for the
    // pixel budget and the driver.
    const int side = maxSide();
    int factor = 1;
    const auto shrunk = [&factor](int length) { return ImageShrinker::shrunk(length, factor); };
    while (static_cast<uint64_t>(shrunk(w)) * static_cast<uint64_t>(shrunk(h)) > kPixelBudget || shrunk(w) > side ||
           shrunk(h) > side) {
        ++factor;
    }
    return factor;
}

uint32_t TextureStore::loadFromMemory(const std::vector<uint8_t>& bytes, const std::string& name) {
    if (bytes.empty()) {
        quenda::reportf("TEXTURE", "cannot load \"%s\": the file is empty", name.c_str());
        return 0;
    }
    int width = 0, height = 0, factor = 1;
    const ShrinkFactor factorFor = [&](int w, int h, std::string& why) {
        width = w;
        height = h;
        factor = shrinkFactor(w, h, bytes.size(), why);
        return factor;
    };
    DecodedImage image;
    std::string error;
    if (!ImageDecoder::decode(bytes.data(), bytes.size(), factorFor, image, error)) {
        quenda::reportf("TEXTURE", "cannot load \"%s\": %s", name.c_str(), error.c_str());
        return 0;
    }
    auto texture = std::make_unique<Texture>();
    texture->width = image.width;
    texture->height = image.height;
    texture->pixels = std::move(image.pixels);
    if (factor > 1) {
        quenda::warnf("TEXTURE", "\"%s\" is %dx%d pixels, more than %s; it is drawn at %dx%d", name.c_str(), width,
                      height, budgetText(maxSide()).c_str(), texture->width, texture->height);
    }
    return pool_.add(std::move(texture));
}

uint32_t TextureStore::loadFile(CXXfs& files, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!files.LoadFile(path.c_str(), bytes, kImageLimit)) {
        quenda::reportf("TEXTURE", "cannot load \"%s\": %s", path.c_str(), files.LastError().c_str());
        return 0;
    }
    return loadFromMemory(bytes, path);
}

GLuint TextureStore::glTexture(uint32_t handle) const {
    Texture* t = pool_.find(handle);
    if (!t) return 0;
    if (t->id == 0 && !t->renderTarget && !t->pixels.empty()) {
        glGenTextures(1, &t->id);
        glBindTexture(GL_TEXTURE_2D, t->id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        t->pixels.clear();
        t->pixels.shrink_to_fit();
    }
    return t->id;
}

}  // namespace quenda
