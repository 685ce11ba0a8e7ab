// Writes the data files of the bundled show: meshes (OBJ with MTL, an
// animated glTF), textures, a path and an octree file. Every file is made
// from our own formulas, so running it again gives the same bytes.
//
//   MakeSampleAssets <folder>
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

struct Rgba {
    uint8_t r, g, b, a;
};

// Asks `pixel` for each colour, row by row from the top, and stores four bytes per pixel with no
// padding, which is why the stride given to the PNG writer is w * 4.
void writePng(const std::string& path, int w, int h, const std::function<Rgba(int, int)>& pixel) {
    std::vector<uint8_t> data(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba p = pixel(x, y);
            uint8_t* d = &data[(static_cast<size_t>(y) * w + x) * 4];
            d[0] = p.r;
            d[1] = p.g;
            d[2] = p.b;
            d[3] = p.a;
        }
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, data.data(), w * 4)) {
        std::fprintf(stderr, "assets: cannot write %s\n", path.c_str());
    }
}

// Limits first, because converting a double outside 0 to 255 to a byte is undefined. The fraction
// is cut off, not rounded: 127.5 gives 127.
uint8_t clampByte(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Binary mode keeps each newline a single byte on every platform. The temporary stream closes at
// the end of the statement, so the file is complete on return.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A 5x7 pixel font for the few letters the images need.
const char* glyph(char c) {
    // Each string holds seven rows of five cells, top row first, with '1' for ink; row r, column c
    // is at r * 5 + c. A character without a picture is blank but still takes up its width.
    switch (c) {
        case 'A': return "01110100011000111111100011000110001";
        case 'D': return "11110100011000110001100011000111110";
        case 'E': return "11111100001000011110100001000011111";
        case 'G': return "01110100011000010111100011000101111";
        case 'I': return "01110001000010000100001000010001110";
        case 'L': return "10000100001000010000100001000011111";
        case 'N': return "10001110011010110011100011000110001";
        case 'O': return "01110100011000110001100011000101110";
        case 'R': return "11110100011000111110101001001010001";
        case 'S': return "01111100001000001110000010000111110";
        case 'T': return "11111001000010000100001000010000100";
        case 'V': return "10001100011000110001100010101000100";
        default: return "00000000000000000000000000000000000";
    }
}

// True where the text, drawn with `scale` pixels per font pixel from (x0, y0), has ink.
bool ink(const std::string& text, int x0, int y0, int scale, int x, int y) {
    const int gx = (x - x0) / scale, gy = (y - y0) / scale;
    // Tests x and y themselves, not gx and gy: integer division rounds toward zero, so a pixel
    // just left of x0 would also give gx 0 and count as part of the first letter.
    if (x < x0 || y < y0 || gy >= 7) return false;
    const size_t letter = static_cast<size_t>(gx / 6);
    // A letter takes six font columns, five for the glyph and one for the gap. With "LOADING" at
    // x0 64 and scale 3, x = 79 gives gx 5, the gap, and x = 82 gives gx 6, the first column of
    // the O.
    if (letter >= text.size() || gx % 6 == 5) return false;
    return glyph(text[letter])[gy * 5 + gx % 6] == '1';
}

struct Vertex {
    double x, y, z, u, v;
};

// A grid mesh of (columns + 1) x (rows + 1) vertices as OBJ text.
std::string gridObj(const std::string& mtl, const std::string& material, int columns, int rows,
                    const std::function<Vertex(double, double)>& at) {
    std::ostringstream obj;
    obj << std::setprecision(6) << std::fixed;
    obj << "# generated\nmtllib " << mtl << "\n";
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            // Both ends, 0 and 1, are produced. On a closed shape the last column therefore lies
            // on the first but has its own texture coordinates, so the texture does not run
            // backwards across the seam.
            const Vertex p = at(static_cast<double>(i) / columns, static_cast<double>(j) / rows);
            obj << "v " << p.x << ' ' << p.y << ' ' << p.z << "\nvt " << p.u << ' ' << p.v << '\n';
        }
    }
    obj << "usemtl " << material << "\n";
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // OBJ counts from 1 and a row has columns + 1 vertices. With 48 columns the first cell
            // has a = 1, b = 2, c = 51 and d = 50. Each vertex is written with its own texture
            // coordinate, so one index serves for both.
            const int a = j * (columns + 1) + i + 1, b = a + 1, c = a + columns + 2, d = a + columns + 1;
            obj << "f " << a << '/' << a << ' ' << b << '/' << b << ' ' << c << '/' << c << '\n';
            obj << "f " << a << '/' << a << ' ' << c << '/' << c << ' ' << d << '/' << d << '\n';
        }
    }
    return obj.str();
}

std::string base64(const std::vector<uint8_t>& data) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        // Packs three bytes into 24 bits, with zeros for bytes past the end; the output then shows
        // '=' in their place. A single byte 0x4D gives the six-bit values 19 and 16, so "TQ==".
        const uint32_t n = (data[i] << 16) | ((i + 1 < data.size() ? data[i + 1] : 0) << 8) |
                           (i + 2 < data.size() ? data[i + 2] : 0);
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < data.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? table[n & 63] : '=';
    }
    return out;
}

void appendFloats(std::vector<uint8_t>& buffer, const std::vector<float>& values) {
    // Copies the floats in the machine's byte order; glTF buffers are little-endian, so the
    // generator relies on a little-endian machine.
    const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
    buffer.insert(buffer.end(), bytes, bytes + values.size() * sizeof(float));
}

// An octahedral crystal that turns and bobs: a glTF node animation.
std::string crystalGltf() {
    const float h = 12.0f, r = 7.0f;
    const float tips[6][3] = {{0, h, 0}, {0, -h, 0}, {r, 0, 0}, {0, 0, r}, {-r, 0, 0}, {0, 0, -r}};
    const int faces[8][3] = {{0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 2}, {1, 3, 2}, {1, 4, 3}, {1, 5, 4}, {1, 2, 5}};
    std::vector<float> positions, texcoords;
    // Corners are repeated for each face instead of shared, so every face can have its own texture
    // triangle. Eight faces of three corners make the 24 vertices that the accessors below state
    // as a fixed count.
    for (const auto& f : faces) {
        for (int k = 0; k < 3; ++k) {
            positions.insert(positions.end(), tips[f[k]], tips[f[k]] + 3);
            texcoords.push_back(k == 0 ? 0.5f : k == 1 ? 0.0f : 1.0f);
            texcoords.push_back(k == 0 ? 0.0f : 1.0f);
        }
    }
    // Nine keys over two seconds are 0.25 s and an eighth of a turn apart. Interpolation between
    // rotations takes the shorter way round, so keys half a turn or more apart would not define
    // the spin.
    const int keys = 9;
    std::vector<float> times, rotations, translations;
    for (int k = 0; k < keys; ++k) {
        const double t = 2.0 * k / (keys - 1);
        times.push_back(static_cast<float>(t));
        const double a = kPi * t;  // one turn in two seconds
        // A quaternion about the y axis holds the sine and cosine of half the angle. At t = 1 the
        // angle is pi, giving (0, 1, 0, 0) but for rounding; at t = 2 it is (0, 0, 0, -1), the
        // same orientation as the start, so the loop has no jump.
        rotations.insert(rotations.end(), {0.0f, static_cast<float>(std::sin(a / 2)), 0.0f,
                                           static_cast<float>(std::cos(a / 2))});
        translations.insert(translations.end(), {0.0f, static_cast<float>(6.0 * std::sin(kPi * t)), 0.0f});
    }
    // The blocks are appended in the order of the buffer views below, and each offset is taken
    // just before its block. They come to 0, 288, 480, 516 and 660 of 768 bytes, all multiples of
    // four as float data needs.
    std::vector<uint8_t> buffer;
    appendFloats(buffer, positions);
    const size_t texOffset = buffer.size();
    appendFloats(buffer, texcoords);
    const size_t timeOffset = buffer.size();
    appendFloats(buffer, times);
    const size_t rotOffset = buffer.size();
    appendFloats(buffer, rotations);
    const size_t transOffset = buffer.size();
    appendFloats(buffer, translations);

    std::ostringstream g;
    // Everything here refers to other entries by position: accessors 0 and 1 are the mesh, 2 the
    // key times shared by both samplers, 3 the rotations and 4 the translations. Reordering one
    // list means renumbering its users. The time range of 0 to 2 is fixed text and must follow the
    // key times above.
    g << "{\n\"asset\":{\"version\":\"2.0\",\"generator\":\"MakeSampleAssets\"},\n"
      << "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\n"
      << "\"nodes\":[{\"name\":\"crystal\",\"mesh\":0}],\n"
      << "\"materials\":[{\"name\":\"Crystal\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.55,0.8,1.0,1.0],"
      << "\"metallicFactor\":0.0}}],\n"
      << "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"TEXCOORD_0\":1},\"material\":0}]}],\n"
      << "\"animations\":[{\"name\":\"spin\",\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"rotation\"}},"
      << "{\"sampler\":1,\"target\":{\"node\":0,\"path\":\"translation\"}}],"
      << "\"samplers\":[{\"input\":2,\"output\":3,\"interpolation\":\"LINEAR\"},"
      << "{\"input\":2,\"output\":4,\"interpolation\":\"LINEAR\"}]}],\n"
      << "\"accessors\":[\n"
      << "{\"bufferView\":0,\"componentType\":5126,\"count\":24,\"type\":\"VEC3\",\"min\":[" << -r << ',' << -h << ','
      << -r << "],\"max\":[" << r << ',' << h << ',' << r << "]},\n"
      << "{\"bufferView\":1,\"componentType\":5126,\"count\":24,\"type\":\"VEC2\"},\n"
      << "{\"bufferView\":2,\"componentType\":5126,\"count\":" << keys << ",\"type\":\"SCALAR\",\"min\":[0],\"max\":[2]},\n"
      << "{\"bufferView\":3,\"componentType\":5126,\"count\":" << keys << ",\"type\":\"VEC4\"},\n"
      << "{\"bufferView\":4,\"componentType\":5126,\"count\":" << keys << ",\"type\":\"VEC3\"}],\n"
      << "\"bufferViews\":[\n"
      << "{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" << texOffset << "},\n"
      << "{\"buffer\":0,\"byteOffset\":" << texOffset << ",\"byteLength\":" << timeOffset - texOffset << "},\n"
      << "{\"buffer\":0,\"byteOffset\":" << timeOffset << ",\"byteLength\":" << rotOffset - timeOffset << "},\n"
      << "{\"buffer\":0,\"byteOffset\":" << rotOffset << ",\"byteLength\":" << transOffset - rotOffset << "},\n"
      << "{\"buffer\":0,\"byteOffset\":" << transOffset << ",\"byteLength\":" << buffer.size() - transOffset << "}],\n"
      << "\"buffers\":[{\"byteLength\":" << buffer.size() << ",\"uri\":\"data:application/octet-stream;base64,"
      << base64(buffer) << "\"}]\n}\n";
    return g.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSampleAssets <folder>\n");
        return 2;
    }
    // The folder must exist already, as neither of the writers creates one.
    const std::string out = std::string(argv[1]) + "/";

    // Textures.
    writePng(out + "checker.png", 64, 64, [](int x, int y) {
        const bool light = ((x / 8) + (y / 8)) % 2 == 0;
        return light ? Rgba{235, 200, 90, 255} : Rgba{60, 40, 110, 255};
    });
    writePng(out + "stripes.png", 64, 64, [](int x, int y) {
        // The wave depends on x + y, which makes the stripes diagonal, and repeats every 16
        // pixels. As 64 is a multiple of 16, the picture tiles without a seam.
        const double s = 0.5 + 0.5 * std::sin((x + y) * kPi / 8.0);
        return Rgba{clampByte(255 * s), clampByte(120 + 100 * s), clampByte(40), 255};
    });
    writePng(out + "ground.png", 128, 128, [](int x, int y) {
        // The sum stays between -2 and 2, so 30 + 20 * n can fall below zero and needs the clamp.
        const double n = std::sin(x * 0.21) * std::cos(y * 0.17) + std::sin((x + y) * 0.05);
        const bool line = x % 32 == 0 || y % 32 == 0;
        return line ? Rgba{140, 220, 255, 255} : Rgba{clampByte(30 + 20 * n), clampByte(90 + 30 * n), clampByte(60), 255};
    });
    writePng(out + "loading.png", 256, 32, [](int x, int y) {
        // The letters are tested before border and background, so they lie on top.
        if (ink("LOADING", 64, 6, 3, x, y)) return Rgba{255, 255, 255, 255};
        const bool border = x < 2 || y < 2 || x > 253 || y > 29;
        return border ? Rgba{255, 200, 60, 255} : Rgba{20, 30, 60, 255};
    });
    writePng(out + "light2d.png", 64, 64, [](int x, int y) {
        const bool spot = ((x / 8) + (y / 8)) % 2 == 0;
        return spot ? Rgba{255, 230, 170, 255} : Rgba{180, 120, 255, 255};
    });
    writePng(out + "light1d.png", 64, 1, [](int x, int) {
        // Divided by 63, the last x, so the ramp runs from full white at 0 to exactly black at the
        // right edge.
        const double fall = 1.0 - x / 63.0;
        return Rgba{clampByte(255 * fall), clampByte(255 * fall), clampByte(255 * fall), 255};
    });

    // The title, its flash, the particles and the scratched film.
    writePng(out + "title.png", 512, 64, [](int x, int y) {
        if (ink("VESTARA", 81, 11, 6, x, y)) return Rgba{255, clampByte(200 + y), clampByte(120 + 2 * y), 255};
        // A shadow just below and right of the letters.
        if (ink("VESTARA", 85, 15, 6, x, y)) return Rgba{40, 20, 80, 160};
        return Rgba{0, 0, 0, 0};
    });
    writePng(out + "flash.png", 128, 128, [](int x, int y) {
        // The centre lies between pixels 63 and 64, which keeps the glow symmetrical.
        const double d = std::hypot(x - 63.5, y - 63.5) / 64.0;
        // The test for d >= 1 is needed because the square grows again outside the circle: at a
        // corner d is about 1.40, which would give 0.16 instead of nothing.
        const double glow = d >= 1.0 ? 0.0 : std::pow(1.0 - d, 2.0);
        return Rgba{255, clampByte(230 * glow + 25), clampByte(160 * glow), clampByte(255 * glow)};
    });
    writePng(out + "dot.png", 32, 32, [](int x, int y) {
        const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
        // Falls off more slowly than the flash: halfway out it is still 0.75, where the flash is
        // down to 0.25.
        const double a = d >= 1.0 ? 0.0 : 1.0 - d * d;
        return Rgba{255, clampByte(180 + 75 * a), clampByte(80 + 175 * a), clampByte(255 * a)};
    });
    for (int frame = 0; frame < 4; ++frame) {
        // Scratches: a few bright vertical lines and specks, moved per frame.
        writePng(out + "scratch" + std::to_string(frame) + ".png", 200, 150, [frame](int x, int y) {
            const int lines[4][2] = {{23, 141}, {67, 12}, {118, 171}, {179, 90}};
            // The first scratch of a frame is one pixel wider on four rows out of every seven,
            // which gives it a ragged edge.
            const bool line = x == lines[frame][0] || x == lines[frame][1] || (x == lines[frame][0] + 1 && y % 7 < 4);
            // Scatters specks by arithmetic instead of a random generator, so each run gives the
            // same ones. About one pixel in 997 is hit, some 30 in a picture, and the frame number
            // moves them.
            const bool speck = ((x * 7919 + y * 104729 + frame * 31) % 997) == 0;
            return line || speck ? Rgba{235, 225, 200, 190} : Rgba{0, 0, 0, 0};
        });
    }

    // A torus with its material, and a second material set for it.
    writeText(out + "torus.obj", gridObj("torus.mtl", "Metal", 48, 24, [](double u, double v) {
                  // `a` goes around the ring and `b` around the tube, so the distance from the
                  // axis runs from 13 to 27. The texture repeats four times along the ring.
                  const double a = 2 * kPi * u, b = 2 * kPi * v, R = 20, r = 7;
                  return Vertex{(R + r * std::cos(b)) * std::cos(a), r * std::sin(b),
                                (R + r * std::cos(b)) * std::sin(a), u * 4, v};
              }));
    writeText(out + "torus.mtl", "newmtl Metal\nKd 1 1 1\nmap_Kd checker.png\n");
    // Uses the same material name as torus.mtl, because the mesh asks for "Metal" by name.
    writeText(out + "gold.mtl", "newmtl Metal\nKd 1 0.85 0.4\nmap_Kd stripes.png\n");

    // A sphere: flat and smooth shading differ most on it.
    writeText(out + "sphere.obj", gridObj("sphere.mtl", "Skin", 24, 16, [](double u, double v) {
                  // `b` runs only half a circle, from the top pole to the bottom one. At a pole
                  // the sine is zero, so the whole row of vertices meets there but for rounding,
                  // and one triangle of each cell next to it has practically no area.
                  const double a = 2 * kPi * u, b = kPi * v;
                  return Vertex{12 * std::sin(b) * std::cos(a), 12 * std::cos(b), 12 * std::sin(b) * std::sin(a), u, v};
              }));
    writeText(out + "sphere.mtl", "newmtl Skin\nKd 0.9 0.4 0.3\n");

    // Rolling land under the flight, drawn through an octree.
    writeText(out + "landscape.obj", gridObj("landscape.mtl", "Ground", 64, 64, [](double u, double v) {
                  // Centres the land on the origin, from -200 to 200 on both axes. The waves add
                  // at most 13 either way, so the height stays between -53 and -27.
                  const double x = (u - 0.5) * 400, z = (v - 0.5) * 400;
                  const double y = -40 + 8 * std::sin(x * 0.05) * std::cos(z * 0.04) + 5 * std::sin((x + z) * 0.02);
                  return Vertex{x, y, z, u * 6, v * 6};
              }));
    writeText(out + "landscape.mtl", "newmtl Ground\nKd 1 1 1\nmap_Kd ground.png\n");
    writeText(out + "landscape.oct", "# octree of the landscape\ndepth 4\nleaf 256\n");

    writeText(out + "crystal.gltf", crystalGltf());

    // The camera's flight: a closed loop around the objects.
    std::ostringstream path;
    path << "# camera flight\n";
    for (int i = 0; i < 8; ++i) {
        // Eight points 45 degrees apart; the angle stops short of a full turn, so the start is not
        // written twice and the last line marks the loop as closed. The height swings twice per
        // round: i = 1 gives 77.78 40.00 77.78, and i = 3 is down at 10.00.
        const double a = 2 * kPi * i / 8;
        path << std::fixed << std::setprecision(2) << 110 * std::cos(a) << ' ' << 25 + 15 * std::sin(2 * a) << ' '
             << 110 * std::sin(a) << '\n';
    }
    path << "closed\n";
    writeText(out + "flight.p3d", path.str());
    writeText(out + "lift.p3d", "# the close camera's gaze, rising over the centre\n0 -5 0\n0 10 0\n");
    writeText(out + "orbit.p3d", "# the crystal's orbit\n40 0 0\n0 10 40\n-40 0 0\n0 -10 -40\nclosed\n");
    return 0;
}
