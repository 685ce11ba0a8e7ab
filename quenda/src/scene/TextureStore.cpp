#include "scene/TextureStore.h"

#include <stb_image.h>

#include <cstdio>

#include "quenda/Report.h"

namespace quenda {

Texture::~Texture() {
    if (id) glDeleteTextures(1, &id);
}

uint32_t TextureStore::loadFromMemory(const std::vector<uint8_t>& bytes, const std::string& name) {
    if (bytes.empty()) {
        quenda::reportf("TEXTURE", "cannot load \"%s\": the file is empty", name.c_str());
        return 0;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        quenda::reportf("TEXTURE", "cannot load \"%s\": %s", name.c_str(), stbi_failure_reason());
        return 0;
    }
    auto texture = std::make_unique<Texture>();
    texture->width = w;
    texture->height = h;
    texture->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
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
