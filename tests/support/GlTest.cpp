/*
 * Gives tests a GL window, pictures read back from it, and helpers to compare colours. open()
 * comes first, since it selects the graph mode and sets clear colour, lighting and camera on the
 * shared quenda object. A test then draws and calls present(), which renders the scene and reads
 * it back. windowPicture() renders nothing and reads the window's buffer directly; both return a
 * Frame to be sampled with at().
 */
#include "GlTest.h"

#include <stb_image_write.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <ostream>

#include "script/VestaraTree.h"

Rgb Frame::at(int x, int y) const {
    // Four bytes a pixel, rows packed from the top: in a frame 10 wide, (3, 2) starts at byte (2 *
    // 10 + 3) * 4 = 92. The coordinates must lie inside the frame.
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return Rgb{rgba[i], rgba[i + 1], rgba[i + 2]};
}

int Frame::brightness(int x, int y) const {
    const Rgb c = at(x, y);
    return c.r + c.g + c.b;
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << '(' << c.r << ", " << c.g << ", " << c.b << ')';
}

void writePng(const std::string& path, int w, int h, const std::function<Rgb(int, int)>& pixel) {
    std::vector<uint8_t> data(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = pixel(x, y);
            uint8_t* d = &data[(static_cast<size_t>(y) * w + x) * 4];
            // The casts keep the low eight bits, so `pixel` must return channels from 0 to 255;
            // 256 would be written as 0.
            d[0] = static_cast<uint8_t>(c.r);
            d[1] = static_cast<uint8_t>(c.g);
            d[2] = static_cast<uint8_t>(c.b);
            d[3] = 255;
        }
    }
    stbi_write_png(path.c_str(), w, h, 4, data.data(), w * 4);
}

void loadSections(VestaraTree& tree, const std::string& path) {
    tree.loadVestaraFile(path.c_str());
    tree.processConstastsTree();
    tree.processResourceTree();
    tree.processCurvesTree();
    tree.processEffectsTree();
}

void GlTest::open(int w, int h, uint32_t clearColor) {
    HWND window = nullptr;
    char title[] = "test";
    quenda.Vgs()->Init(nullptr, SW_SHOWNORMAL);
    quenda.Vgs()->SelectGraphMode(w, h, 0, 0, title, &window, 1, 0, 2, 0, 1);
    quenda.H3d()->Init();
    quenda.Vgs()->SetClearColor(clearColor);
    quenda.O3d()->EnableLighting(1);
    quenda.H3d()->SetAntialias(false);
    frontCamera();
}

void GlTest::frontCamera() {
    const Vector3 eye{0, 0, -100}, at{0, 0, 0};
    quenda.H3d()->SetCameraPosition(&eye, &at, nullptr);
    quenda.H3d()->SetProyectionParams(1, 1000, 60, 0);
}

Frame GlTest::present() {
    quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
    Frame f;
    quenda.Vgs()->ReadFrame(f.rgba, f.width, f.height);
    return f;
}

Frame GlTest::windowPicture() {
    Frame f;
    quenda.Vgs()->GetWindowSize(f.width, f.height);
    f.rgba.resize(static_cast<size_t>(f.width) * f.height * 4);
    std::vector<uint8_t> rows(f.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // With an alignment of 8, an odd width would pad each row and the read would run past `rows`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t row = static_cast<size_t>(f.width) * 4;
    for (int y = 0; y < f.height; ++y) {
        // GL returns the bottom row first, so rows are copied in reverse: with a height of 3, row
        // 0 of the frame comes from row 2 of the read.
        std::copy(rows.begin() + static_cast<std::ptrdiff_t>((f.height - 1 - y) * row),
                  rows.begin() + static_cast<std::ptrdiff_t>((f.height - y) * row),
                  f.rgba.begin() + static_cast<std::ptrdiff_t>(y * row));
    }
    return f;
}
