/*
 * Builds small models and images in memory and returns each file as a string of bytes. The binary
 * formats are appended field by field to a Bytes; where a header holds offsets not yet known,
 * zeros are written and patched once the position is reached. The glTF models collect their arrays
 * in a GltfBuffer, which numbers them in the order they are added and embeds them as base64 in the
 * JSON. That JSON names the arrays by fixed numbers, so the order of the add() calls and the text
 * have to change together.
 */
#include "ModelFiles.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// A growing run of little-endian fields. The numbers are split by shifts, so the byte order does
// not depend on the machine running the tests.
class Bytes {
public:
    void i16(int v) {
        // Negative values keep their two's complement bits: -64 becomes 0xFFC0, written as C0 FF.
        // Values above 32767, such as large vertex indices, also pass through as 16 bits.
        const uint16_t u = static_cast<uint16_t>(v);
        out_ += static_cast<char>(u & 0xFF);
        out_ += static_cast<char>(u >> 8);
    }
    void i32(int64_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k) out_ += static_cast<char>((u >> (8 * k)) & 0xFF);
    }
    void f32(float v) {
        uint32_t u;
        // Copies the float's bits, not its value, so that i32 can write them as they are.
        std::memcpy(&u, &v, 4);
        i32(u);
    }
    void u8(int v) { out_ += static_cast<char>(v); }
    void text(const std::string& s, size_t width) {
        // Keeps at most width - 1 characters, so a field ends with at least one zero byte.
        // "frame0" in 16 bytes is six characters and ten zeros; a name of 70 characters in a
        // 64-byte field is cut to 63.
        std::string field = s.substr(0, width - 1);
        field.resize(width, '\0');
        out_ += field;
    }
    void raw(const std::string& s) { out_ += s; }
    size_t size() const { return out_.size(); }
    // Writes a 32-bit value over an earlier one.
    void patch(size_t at, int64_t v) {
        // Overwrites four bytes in place and never grows the data, so all four must have been
        // written before, normally as a zero placeholder.
        const uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k) out_[at + k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    }
    const std::string& str() const { return out_; }

private:
    std::string out_;
};

const double kPi = 3.14159265358979323846;

// The normal of a face corner, from the frame's triangles around it.
Point3 vertexNormal(const KeyframedMesh& mesh, size_t frame, uint32_t vertex) {
    // The sum of the cross products of the triangles that use this vertex. Each product is twice
    // its triangle's area long, so larger triangles count for more, and the order of a triangle's
    // corners decides which side the normal points to.
    double n[3] = {0, 0, 0};
    for (const auto& t : mesh.triangles) {
        if (t[0] != vertex && t[1] != vertex && t[2] != vertex) continue;
        const Point3& a = mesh.frames[frame][t[0]];
        const Point3& b = mesh.frames[frame][t[1]];
        const Point3& c = mesh.frames[frame][t[2]];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        n[0] += u[1] * v[2] - u[2] * v[1];
        n[1] += u[2] * v[0] - u[0] * v[2];
        n[2] += u[0] * v[1] - u[1] * v[0];
    }
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A vertex in no triangle, or only in ones without area, has no direction; +z stands in and
    // avoids a division by zero.
    if (len == 0) return {0, 0, 1};
    return {static_cast<float>(n[0] / len), static_cast<float>(n[1] / len), static_cast<float>(n[2] / len)};
}

// MD3 normals: two angles of 256 steps to a turn each.
int md3Normal(const Point3& n) {
    // Rounding can leave n[2] slightly beyond 1, for which acos would give NaN.
    const double lng = std::acos(std::max(-1.0, std::min(1.0, static_cast<double>(n[2]))));
    const double lat = std::atan2(n[1], n[0]);
    // The mask wraps negative angles into 0 to 255: -90 degrees is -64 steps, stored as 192. The
    // normal (0, 1, 0) has both angles at 90 degrees, 64 steps each, and packs to 0x4040.
    const int a = static_cast<int>(std::lround(lat * 128.0 / kPi)) & 0xFF;
    const int b = static_cast<int>(std::lround(lng * 128.0 / kPi)) & 0xFF;
    return (a << 8) | b;
}

std::string base64(const std::string& data) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        // Positions past the end read as zero, which fills up the last group of three. The cast to
        // uint8_t keeps bytes above 127 from being sign-extended into the other bits of n.
        const auto byte = [&](size_t k) { return k < data.size() ? static_cast<uint8_t>(data[k]) : 0u; };
        const uint32_t n = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        // Padding replaces the characters that carry no data: the single byte "A" (0x41) gives
        // "QQ==", two bytes end in one '=', and three need none.
        out += i + 1 < data.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? table[n & 63] : '=';
    }
    return out;
}

// The parts of one glTF buffer, each the target of a buffer view.
class GltfBuffer {
public:
    // Returns the index of the new view, which counts up from 0 in the order of the calls.
    size_t add(const Bytes& part) {
        views_ << (count_ ? ",\n" : "") << "{\"buffer\":0,\"byteOffset\":" << data_.size()
               << ",\"byteLength\":" << part.size() << "}";
        // The zeros added after this bring the data to a multiple of four, so the next view starts
        // aligned for floats. They are not part of this view's byteLength: a part of 6 bytes would
        // get 2 zeros, and the next view would start 8 bytes further on.
        data_ += part.str();
        while (data_.size() % 4) data_ += '\0';
        return count_++;
    }
    std::string json() const {
        // Yields two members of the glTF's top-level object without braces around them, so the
        // caller places it last, just before its closing brace. The views and the buffer's length
        // are taken as they stand, so it is called after the last add().
        std::ostringstream j;
        j << "\"bufferViews\":[" << views_.str() << "],\n\"buffers\":[{\"byteLength\":" << data_.size()
          << ",\"uri\":\"data:application/octet-stream;base64," << base64(data_) << "\"}]";
        return j.str();
    }

private:
    std::string data_;
    std::ostringstream views_;
    size_t count_ = 0;
};

Bytes floats(const std::vector<float>& values) {
    Bytes b;
    for (float v : values) b.f32(v);
    return b;
}

}  // namespace

std::string md3File(const std::string& name, const std::vector<KeyframedMesh>& surfaces) {
    // The first surface sets the frame count for the whole file, and the loops below index every
    // surface's frames with it. Without surfaces the file has no frames either.
    const size_t frames = surfaces.empty() ? 0 : surfaces[0].frames.size();
    Bytes b;
    b.raw("IDP3");
    b.i32(15);
    b.text(name, 64);
    b.i32(0);  // flags
    b.i32(static_cast<int64_t>(frames));
    b.i32(0);  // tags
    b.i32(static_cast<int64_t>(surfaces.size()));
    b.i32(0);  // skins
    // Remembers where the four header offsets lie; each is patched below when the writing gets to
    // its part. These count from the start of the file.
    const size_t offsets = b.size();
    for (int k = 0; k < 4; ++k) b.i32(0);  // frames, tags, surfaces, end
    b.patch(offsets, static_cast<int64_t>(b.size()));
    for (size_t f = 0; f < frames; ++f) {
        // The box starts inside out, so the first point sets both bounds on each axis.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (const KeyframedMesh& s : surfaces) {
            for (const Point3& p : s.frames[f]) {
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], p[k]);
                    hi[k] = std::max(hi[k], p[k]);
                }
            }
        }
        for (float v : lo) b.f32(v);
        for (float v : hi) b.f32(v);
        for (int k = 0; k < 3; ++k) b.f32(0);
        b.f32(std::sqrt(hi[0] * hi[0] + hi[1] * hi[1] + hi[2] * hi[2]));
        b.text("frame" + std::to_string(f), 16);
    }
    // There are no tags, so the tag table is empty and its offset equals that of the surfaces.
    b.patch(offsets + 4, static_cast<int64_t>(b.size()));
    b.patch(offsets + 8, static_cast<int64_t>(b.size()));
    for (const KeyframedMesh& s : surfaces) {
        // Offsets within a surface count from its own start, not from the start of the file, hence
        // the subtraction in each patch below.
        const size_t start = b.size();
        // The texture coordinates give the vertex count, so each frame needs at least as many
        // points as `uv` has entries.
        const size_t verts = s.uv.size();
        b.raw("IDP3");
        b.text(s.name, 64);
        b.i32(0);
        b.i32(static_cast<int64_t>(frames));
        b.i32(1);  // shaders
        b.i32(static_cast<int64_t>(verts));
        b.i32(static_cast<int64_t>(s.triangles.size()));
        const size_t table = b.size();
        for (int k = 0; k < 5; ++k) b.i32(0);  // triangles, shaders, st, xyznormal, end
        // The shader goes before the triangles although its offset is second in the table; the
        // parts are found by their offsets, not by their order.
        b.patch(table + 4, static_cast<int64_t>(b.size() - start));
        b.text(s.texture, 64);
        b.i32(0);
        b.patch(table, static_cast<int64_t>(b.size() - start));
        for (const auto& t : s.triangles) {
            for (uint32_t i : t) b.i32(i);
        }
        b.patch(table + 8, static_cast<int64_t>(b.size() - start));
        for (const auto& uv : s.uv) {
            b.f32(uv[0]);
            b.f32(uv[1]);
        }
        b.patch(table + 12, static_cast<int64_t>(b.size() - start));
        for (size_t f = 0; f < frames; ++f) {
            for (size_t v = 0; v < verts; ++v) {
                // Positions are fixed point in steps of 1/64: 1.5 is stored as 96. Sixteen signed
                // bits limit a coordinate to just under 512 either way.
                for (int k = 0; k < 3; ++k) b.i16(static_cast<int>(std::lround(s.frames[f][v][k] * 64.0f)));
                b.i16(md3Normal(vertexNormal(s, f, static_cast<uint32_t>(v))));
            }
        }
        // The surface's end offset is also its length, by which a reader steps to the next
        // surface.
        b.patch(table + 16, static_cast<int64_t>(b.size() - start));
    }
    b.patch(offsets + 12, static_cast<int64_t>(b.size()));
    return b.str();
}

std::string md2File(const KeyframedMesh& mesh) {
    const int skin = 64;
    const size_t verts = mesh.uv.size();
    // Three floats of scale, three of translation and a 16-byte name make 40 bytes, and each
    // vertex adds three position bytes and a normal index. A mesh of 6 vertices has frames of 64
    // bytes.
    const size_t frameSize = 40 + 4 * verts;
    Bytes b;
    b.raw("IDP2");
    b.i32(8);
    b.i32(skin);
    b.i32(skin);
    b.i32(static_cast<int64_t>(frameSize));
    b.i32(1);  // skins
    b.i32(static_cast<int64_t>(verts));
    b.i32(static_cast<int64_t>(verts));  // one texture coordinate per vertex
    b.i32(static_cast<int64_t>(mesh.triangles.size()));
    b.i32(1);  // GL commands: the list's end only
    b.i32(static_cast<int64_t>(mesh.frames.size()));
    const size_t offsets = b.size();
    for (int k = 0; k < 6; ++k) b.i32(0);  // skins, st, tris, frames, glcmds, end
    b.patch(offsets, static_cast<int64_t>(b.size()));
    b.text(mesh.texture, 64);
    b.patch(offsets + 4, static_cast<int64_t>(b.size()));
    for (const auto& uv : mesh.uv) {
        // Texture coordinates are whole texels of the skin: 0.5 becomes 32, and anything finer
        // than 1/64 is rounded away.
        b.i16(static_cast<int>(std::lround(uv[0] * skin)));
        b.i16(static_cast<int>(std::lround(uv[1] * skin)));
    }
    b.patch(offsets + 8, static_cast<int64_t>(b.size()));
    for (const auto& t : mesh.triangles) {
        // A triangle lists three vertex indices, then three texture coordinate indices. Both sets
        // are the same here, as each vertex has its own coordinate.
        for (uint32_t i : t) b.i16(static_cast<int>(i));
        for (uint32_t i : t) b.i16(static_cast<int>(i));
    }
    b.patch(offsets + 12, static_cast<int64_t>(b.size()));
    for (size_t f = 0; f < mesh.frames.size(); ++f) {
        // Each frame packs its vertices into bytes over its own box.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (const Point3& p : mesh.frames[f]) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
        float scale[3];
        // A box from -10 to 10 has steps of 20 / 255, so -10 is stored as 0 and 10 as 255. On a
        // flat axis the scale would be 0 and the packing below would divide by it; with 1, every
        // byte is 0 and the translation alone gives the position.
        for (int k = 0; k < 3; ++k) scale[k] = hi[k] > lo[k] ? (hi[k] - lo[k]) / 255.0f : 1.0f;
        for (float s : scale) b.f32(s);
        for (float l : lo) b.f32(l);
        b.text("frame" + std::to_string(f), 16);
        for (const Point3& p : mesh.frames[f]) {
            for (int k = 0; k < 3; ++k) b.u8(static_cast<int>(std::lround((p[k] - lo[k]) / scale[k])));
            b.u8(0);  // the first of the format's fixed normals
        }
    }
    b.patch(offsets + 16, static_cast<int64_t>(b.size()));
    b.i32(0);
    b.patch(offsets + 20, static_cast<int64_t>(b.size()));
    return b.str();
}

std::string skinnedBarGltf() {
    // Left and right vertices in pairs, at the heights 0, 10 and 20; the indices below make two
    // triangles of each half.
    const std::vector<float> positions = {-5, 0, 0, 5, 0, 0, -5, 10, 0, 5, 10, 0, -5, 20, 0, 5, 20, 0};
    Bytes indices;
    for (int i : {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}) indices.i16(i);
    Bytes joints;
    for (int v = 0; v < 6; ++v) {
        // These number the entries of the skin's joint list, not the nodes: 0 is node 1, the root,
        // and 1 is node 2, the knee. The last two slots are unused and have zero weights.
        for (int k : {0, 1, 0, 0}) joints.u8(k);
    }
    const std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0,
                                        0.5f, 0.5f, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0};
    // Column-major inverse bind matrices: the root at the origin, the knee at y = 10.
    const std::vector<float> inverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -10, 0, 1};
    // A quaternion holds half the angle, so a quarter turn about z is (0, 0, sin 45°, cos 45°).
    const float s = static_cast<float>(std::sin(kPi / 4)), c = static_cast<float>(std::cos(kPi / 4));
    GltfBuffer buffer;
    // The views get the numbers 0 to 6 in this order: positions, indices, joints, weights, inverse
    // bind matrices, key times, key rotations. Each accessor below has the same number as its
    // view.
    buffer.add(floats(positions));
    buffer.add(indices);
    buffer.add(joints);
    buffer.add(floats(weights));
    buffer.add(floats(inverseBind));
    buffer.add(floats({0, 1}));
    // The first key is the identity rotation, the second the quarter turn, each as x, y, z, w.
    buffer.add(floats({0, 0, 0, 1, 0, 0, s, c}));
    std::ostringstream g;
    // The counts, min and max here repeat what the arrays above hold, so a change to a vertex or
    // key has to be made in both places. Component type 5126 is float, 5123 is unsigned 16-bit and
    // 5121 is unsigned byte.
    g << "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0,1]}],\n"
      << "\"nodes\":[{\"name\":\"bar\",\"mesh\":0,\"skin\":0},{\"name\":\"root\",\"children\":[2]},"
      << "{\"name\":\"knee\",\"translation\":[0,10,0]}],\n"
      << "\"skins\":[{\"joints\":[1,2],\"inverseBindMatrices\":4}],\n"
      << "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"JOINTS_0\":2,\"WEIGHTS_0\":3},"
      << "\"indices\":1}]}],\n"
      << "\"animations\":[{\"channels\":[{\"sampler\":0,\"target\":{\"node\":2,\"path\":\"rotation\"}}],"
      << "\"samplers\":[{\"input\":5,\"output\":6}]}],\n"
      << "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":6,\"type\":\"VEC3\","
      << "\"min\":[-5,0,0],\"max\":[5,20,0]},\n"
      << "{\"bufferView\":1,\"componentType\":5123,\"count\":12,\"type\":\"SCALAR\"},\n"
      << "{\"bufferView\":2,\"componentType\":5121,\"count\":6,\"type\":\"VEC4\"},\n"
      << "{\"bufferView\":3,\"componentType\":5126,\"count\":6,\"type\":\"VEC4\"},\n"
      << "{\"bufferView\":4,\"componentType\":5126,\"count\":2,\"type\":\"MAT4\"},\n"
      << "{\"bufferView\":5,\"componentType\":5126,\"count\":2,\"type\":\"SCALAR\",\"min\":[0],\"max\":[1]},\n"
      << "{\"bufferView\":6,\"componentType\":5126,\"count\":2,\"type\":\"VEC4\"}],\n"
      << buffer.json() << "}\n";
    return g.str();
}

std::string morphSquareGltf() {
    GltfBuffer buffer;
    // Corners run counter-clockwise from the bottom left, so vertices 2 and 3 are the top ones.
    buffer.add(floats({-10, -10, 0, 10, -10, 0, 10, 10, 0, -10, 10, 0}));
    Bytes indices;
    for (int i : {0, 1, 2, 0, 2, 3}) indices.i16(i);
    buffer.add(indices);
    // Morph targets hold displacements, not positions: at full weight the top corners go from y =
    // 10 to y = 20, and the bottom ones stay.
    buffer.add(floats({0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 10, 0}));
    // Two equal arrays with different roles: view 3 is the key times in seconds, view 4 the
    // target's weight at each key.
    buffer.add(floats({0, 1}));
    buffer.add(floats({0, 1}));
    std::ostringstream g;
    g << "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\n"
      << "\"nodes\":[{\"name\":\"square\",\"mesh\":0}],\n"
      << "\"meshes\":[{\"name\":\"square\",\"weights\":[0],\"primitives\":[{\"attributes\":{\"POSITION\":0},"
      << "\"indices\":1,\"targets\":[{\"POSITION\":2}]}]}],\n"
      << "\"animations\":[{\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"weights\"}}],"
      << "\"samplers\":[{\"input\":3,\"output\":4}]}],\n"
      << "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":4,\"type\":\"VEC3\","
      << "\"min\":[-10,-10,0],\"max\":[10,10,0]},\n"
      << "{\"bufferView\":1,\"componentType\":5123,\"count\":6,\"type\":\"SCALAR\"},\n"
      << "{\"bufferView\":2,\"componentType\":5126,\"count\":4,\"type\":\"VEC3\","
      << "\"min\":[0,0,0],\"max\":[0,10,0]},\n"
      << "{\"bufferView\":3,\"componentType\":5126,\"count\":2,\"type\":\"SCALAR\",\"min\":[0],\"max\":[1]},\n"
      << "{\"bufferView\":4,\"componentType\":5126,\"count\":2,\"type\":\"SCALAR\"}],\n"
      << buffer.json() << "}\n";
    return g.str();
}

std::string tgaFile(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Bytes t;
    t.u8(0);  // no image id
    t.u8(0);  // no colour map
    t.u8(2);  // uncompressed true colour
    // An empty colour map description; the two 16-bit zeros after it are the image's origin.
    for (int k = 0; k < 5; ++k) t.u8(0);
    t.i16(0);
    t.i16(0);
    t.i16(w);
    t.i16(h);
    t.u8(32);
    t.u8(0x28);  // 8 alpha bits, top row first
    for (int i = 0; i < w * h; ++i) {
        // TGA stores a pixel as blue, green, red, alpha.
        t.u8(b);
        t.u8(g);
        t.u8(r);
        t.u8(255);
    }
    return t.str();
}

std::string jpgFile(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {r, g, b});
    std::string out;
    // The encoder may hand over its output in several pieces, so each is appended. It takes a
    // plain function pointer, so the lambda captures nothing and gets the string through
    // `context`.
    stbi_write_jpg_to_func([](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    }, &out, w, h, 3, pixels.data(), 95);
    // JPEG is lossy even at quality 95, so a decoded pixel may differ slightly from the colour
    // asked for.
    return out;
}
