#include "scene/TextureStore.h"

#include <SDL2/SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "quenda/Report.h"

namespace quenda {

namespace {

// Images are decoded up to this many pixels (16384x16384, 1 GB decoded);
// larger ones are refused unread.
const uint64_t kMaxDecodedPixels = 1ull << 28;
// The most pixels a byte of an image file can hold: well above what the
// best compression of a single colour reaches (about 1400 in a GIF, 350 in
// a PNG), so a header that claims more lies, and is not decoded into
// gigabytes. Small images pass whatever their size.
const uint64_t kPixelsPerByte = 4096;
const uint64_t kFreePixels = 1u << 20;

// The size `side` becomes when shrunk by `factor`, partial blocks included.
int shrunk(int side, int factor) { return (side + factor - 1) / factor; }

// The average of each factor x factor block (fewer at the right and bottom edges).
std::vector<uint8_t> shrink(const uint8_t* rgba, int w, int h, int factor) {
    const int sw = shrunk(w, factor), sh = shrunk(h, factor);
    std::vector<uint8_t> out(static_cast<size_t>(sw) * sh * 4);
    std::vector<uint32_t> sums(static_cast<size_t>(sw) * 4);
    for (int by = 0; by < sh; ++by) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int y0 = by * factor, y1 = std::min(h, y0 + factor);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = rgba + static_cast<size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                uint32_t* sum = &sums[static_cast<size_t>(x / factor) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += row[x * 4 + c];
            }
        }
        for (int bx = 0; bx < sw; ++bx) {
            const int cols = std::min(w, (bx + 1) * factor) - bx * factor;
            const uint32_t count = static_cast<uint32_t>(cols * (y1 - y0));
            for (int c = 0; c < 4; ++c) {
                out[(static_cast<size_t>(by) * sw + bx) * 4 + c] =
                    static_cast<uint8_t>((sums[static_cast<size_t>(bx) * 4 + c] + count / 2) / count);
            }
        }
    }
    return out;
}

}  // namespace

std::string TextureStore::budgetText(int side) {
    return std::to_string(kBudgetSide) + "x" + std::to_string(kBudgetSide) + " pixels or " + std::to_string(side) +
           " pixels a side";
}

int TextureStore::maxSide() {
    // The driver's limit once a context exists; a common one before.
    static GLint driver = 0;
    if (driver == 0 && SDL_GL_GetCurrentContext()) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &driver);
    return driver > 0 ? driver : 16384;
}

Texture::~Texture() {
    if (id) glDeleteTextures(1, &id);
}

uint32_t TextureStore::loadFromMemory(const std::vector<uint8_t>& bytes, const std::string& name) {
    if (bytes.empty()) {
        quenda::reportf("TEXTURE", "cannot load \"%s\": the file is empty", name.c_str());
        return 0;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        quenda::reportf("TEXTURE", "cannot load \"%s\": the file is larger than 2 GB", name.c_str());
        return 0;
    }
    int w = 0, h = 0, channels = 0;
    const int length = static_cast<int>(bytes.size());
    if (stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
        const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
        if (pixels > kMaxDecodedPixels) {
            quenda::reportf("TEXTURE", "cannot load \"%s\": it is %dx%d pixels, more than the %llu an image may have",
                            name.c_str(), w, h, static_cast<unsigned long long>(kMaxDecodedPixels));
            return 0;
        }
        if (pixels > kPixelsPerByte * bytes.size() + kFreePixels) {
            quenda::reportf("TEXTURE",
                            "cannot load \"%s\": it claims %dx%d pixels, more than a file of %zu bytes holds",
                            name.c_str(), w, h, bytes.size());
            return 0;
        }
    }
    stbi_uc* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!data) {
        quenda::reportf("TEXTURE", "cannot load \"%s\": %s", name.c_str(), stbi_failure_reason());
        return 0;
    }
    // Larger images are drawn from a copy shrunk by a whole factor, small
    // enough for the pixel budget and the driver.
    const int side = maxSide();
    int factor = 1;
    while (static_cast<uint64_t>(shrunk(w, factor)) * static_cast<uint64_t>(shrunk(h, factor)) > kPixelBudget ||
           shrunk(w, factor) > side || shrunk(h, factor) > side) {
        ++factor;
    }
    auto texture = std::make_unique<Texture>();
    texture->width = shrunk(w, factor);
    texture->height = shrunk(h, factor);
    if (factor == 1) {
        texture->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    } else {
        texture->pixels = shrink(data, w, h, factor);
        quenda::warnf("TEXTURE", "\"%s\" is %dx%d pixels, more than %s; it is drawn at %dx%d", name.c_str(), w, h,
                      budgetText(side).c_str(), texture->width, texture->height);
    }
    stbi_image_free(data);
    return pool_.add(std::move(texture));
}

uint32_t TextureStore::loadFile(CXXfs& files, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!files.LoadFile(path.c_str(), bytes)) {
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
