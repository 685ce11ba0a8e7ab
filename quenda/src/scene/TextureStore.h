#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gl/Gl.h"
#include "quenda/CXXfs.h"
#include "scene/HandlePool.h"

namespace quenda {

// An image the engine draws with. Its pixels wait on the CPU until a GL
// context exists, then move into a GL texture.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA, top row first; emptied once uploaded
    GLuint id = 0;
    bool renderTarget = false;  // the image of a render target, which owns the handle
    ~Texture();
};

class TextureStore {
public:
    // Images above this many pixels are shrunk on load.
    static constexpr int kBudgetSide = 8192;
    static constexpr uint64_t kPixelBudget = static_cast<uint64_t>(kBudgetSide) * kBudgetSide;
    // The longest side a texture may have: the GL driver's, once it is known.
    static int maxSide();
    // The limits, as a message says them.
    static std::string budgetText(int side);

    // Decodes an image file, shrunk as it decodes when it is larger than the
    // budget; 0 (with one stderr line naming the file) when it cannot.
    uint32_t loadFromMemory(const std::vector<uint8_t>& bytes, const std::string& name);
    uint32_t loadFile(CXXfs& files, const std::string& path);
    uint32_t add(std::unique_ptr<Texture> texture) { return pool_.add(std::move(texture)); }
    Texture* find(uint32_t handle) const { return pool_.find(handle); }
    bool remove(uint32_t handle) { return pool_.remove(handle); }
    // The GL texture of the handle, uploaded on first use; 0 for none.
    GLuint glTexture(uint32_t handle) const;
    size_t size() const { return pool_.size(); }
    void clear() { pool_.clear(); }

private:
    // The whole factor an image of w x h pixels in a file of `fileSize`
    // bytes is drawn shrunk by; 0 when it is refused, with why.
    static int shrinkFactor(int w, int h, size_t fileSize, std::string& why);

    HandlePool<Texture> pool_;
};

}  // namespace quenda
