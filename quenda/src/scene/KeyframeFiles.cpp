/*
 * Unpacks MD2 and MD3 files from memory into one shared layout: a face list, a material slot per
 * surface, and flat arrays of positions and normals, frame after frame. readKeyframeModel picks
 * the reader by the first four bytes; the reader tests counts and offsets against the file's size
 * before it follows them, then fills the faces, then the frames. The faces serve every frame
 * alike, so each frame's vertices have to be stored in the order the faces number them. On damage
 * a reader stops with a message in error and may leave the model partly filled.
 */
#include "scene/KeyframeFiles.h"

#include <cmath>
#include <cstring>
#include <map>

#include <glm/glm.hpp>

namespace quenda {
namespace {

// Little-endian fields of a file, every read checked against its end.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // Compares by subtraction, so a huge size cannot wrap round: in a file of 100 bytes, at = 90
    // leaves room for 10. The accessors below index without a test of their own, so a range has to
    // pass here first.
    bool has(uint64_t at, uint64_t size) const { return at <= bytes_.size() && size <= bytes_.size() - at; }
    int32_t i32(size_t at) const {
        uint32_t u = 0;
        // Copied rather than cast, because a field may start at an address that is not aligned for
        // its type.
        std::memcpy(&u, &bytes_[at], 4);
        return static_cast<int32_t>(u);
    }
    int16_t i16(size_t at) const {
        uint16_t u = 0;
        std::memcpy(&u, &bytes_[at], 2);
        return static_cast<int16_t>(u);
    }
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(i16(at)); }
    float f32(size_t at) const {
        float f = 0;
        std::memcpy(&f, &bytes_[at], 4);
        return f;
    }
    uint8_t u8(size_t at) const { return bytes_[at]; }
    // A text field of fixed width, ending at its first zero.
    std::string text(size_t at, size_t width) const {
        const char* p = reinterpret_cast<const char*>(&bytes_[at]);
        // A name that fills the whole field has no zero; strnlen then stops at width.
        return std::string(p, strnlen(p, width));
    }

private:
    const std::vector<uint8_t>& bytes_;
};

// A count read from a file: not negative, and not more than `limit`.
bool count(int32_t value, int64_t limit, uint32_t& out) {
    if (value < 0 || value > limit) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

// Vertices of all frames together that a model may unpack to (about 400 MB
// of positions and normals): far beyond any real model, and the limit of
// what a file that reuses its data for many surfaces or corners can ask.
const uint64_t kMaxFrameVertices = 1u << 24;

// Turns a point of the file into the engine's space: z is mirrored.
OVertex mirrored(float x, float y, float z) { return OVertex{x, y, -z}; }

bool readMd3(const Reader& r, size_t size, KeyframeModel& model, std::string& error) {
    const size_t kHeader = 108, kSurfaceHeader = 108;
    // The comma expression sets the message and yields false, so a failure takes a single return.
    if (!r.has(0, kHeader)) return error = "the MD3 header is cut short", false;
    if (r.i32(4) != 15) return error = "an MD3 of version " + std::to_string(r.i32(4)) + " (15 expected)", false;
    uint32_t frames = 0, surfaces = 0;
    if (!count(r.i32(76), 100000, frames) || frames == 0) return error = "the MD3 has no frames", false;
    if (!count(r.i32(84), 10000, surfaces) || surfaces == 0) return error = "the MD3 has no surfaces", false;
    // Every surface holds every frame; the frames are laid side by side
    // per surface, so the model's frame f is gathered from all of them.
    struct Part {
        size_t at;
        uint32_t vertices;
    };
    std::vector<Part> parts;
    uint32_t total = 0;
    uint64_t claimed = 0;  // bytes of vertex frames, which surfaces do not share
    // Offsets are taken as unsigned: a stored -1 becomes 4294967295 and fails the range test
    // instead of pointing before the data.
    size_t at = static_cast<uint32_t>(r.i32(100));
    for (uint32_t s = 0; s < surfaces; ++s) {
        if (!r.has(at, kSurfaceHeader)) return error = "an MD3 surface lies outside the file", false;
        const std::string name = r.text(at + 4, 64);
        uint32_t surfaceFrames = 0, shaders = 0, vertices = 0, triangles = 0;
        if (!count(r.i32(at + 72), 100000, surfaceFrames) || surfaceFrames != frames) {
            return error = "the MD3 surface \"" + name + "\" has " + std::to_string(r.i32(at + 72)) + " frames, the model " +
                           std::to_string(frames),
                   false;
        }
        const int64_t limit = static_cast<int64_t>(size);
        if (!count(r.i32(at + 76), limit, shaders) || !count(r.i32(at + 80), limit, vertices) ||
            !count(r.i32(at + 84), limit, triangles)) {
            return error = "the MD3 surface \"" + name + "\" has impossible counts", false;
        }
        const uint64_t ofsTriangles = at + static_cast<uint32_t>(r.i32(at + 88));
        const uint64_t ofsShaders = at + static_cast<uint32_t>(r.i32(at + 92));
        const uint64_t ofsSt = at + static_cast<uint32_t>(r.i32(at + 96));
        const uint64_t ofsVertices = at + static_cast<uint32_t>(r.i32(at + 100));
        const uint32_t ofsEnd = static_cast<uint32_t>(r.i32(at + 104));
        // The products are formed in 64 bits, so large counts cannot wrap to a small size that
        // passes. An ofsEnd of 0 is refused because the next turn of the loop would read this same
        // surface again.
        if (!r.has(ofsTriangles, triangles * 12ull) || !r.has(ofsShaders, shaders * 68ull) ||
            !r.has(ofsSt, vertices * 8ull) || !r.has(ofsVertices, static_cast<uint64_t>(vertices) * frames * 8ull) ||
            ofsEnd == 0) {
            return error = "the MD3 surface \"" + name + "\" points outside the file", false;
        }
        // Surfaces that point at the same vertex data would each pass the range test above, so
        // their sizes are added up: two of 600 bytes each in a file of 1000 are refused.
        claimed += static_cast<uint64_t>(vertices) * frames * 8;
        if (claimed > size || static_cast<uint64_t>(total) + vertices > kMaxFrameVertices) {
            return error = "the MD3 surfaces hold more vertices than the file has room for", false;
        }
        KeyframeModel::Surface surface;
        surface.name = name;
        if (shaders > 0) surface.texture = r.text(ofsShaders, 64);
        const uint32_t slot = static_cast<uint32_t>(model.surfaces.size());
        model.surfaces.push_back(surface);
        for (uint32_t t = 0; t < triangles; ++t) {
            OFace face{};
            for (int k = 0; k < 3; ++k) {
                const int32_t index = r.i32(ofsTriangles + t * 12 + k * 4);
                if (index < 0 || static_cast<uint32_t>(index) >= vertices) {
                    return error = "a triangle of the MD3 surface \"" + name + "\" names no vertex", false;
                }
                // Indices in the file start at 0 for each surface, while the model numbers its
                // vertices straight through: after a surface of 100 vertices, index 5 of the next
                // one becomes 105.
                face.v[k] = total + static_cast<uint32_t>(index);
                face.uv[k][0] = r.f32(ofsSt + index * 8);
                face.uv[k][1] = r.f32(ofsSt + index * 8 + 4);
            }
            face.material = slot;
            model.faces.push_back(face);
        }
        parts.push_back(Part{static_cast<size_t>(ofsVertices), vertices});
        total += vertices;
        at += ofsEnd;
    }
    Keyframes& k = model.frames;
    k.count = frames;
    k.vertices = total;
    k.positions.reserve(static_cast<size_t>(frames) * total);
    k.normals.reserve(static_cast<size_t>(frames) * total);
    const float step = 3.14159265358979f / 128.0f;
    // Frames outside, parts inside in file order: vertex i of the model in frame f lands at f *
    // total + i, which is where the numbers in the faces expect it.
    for (uint32_t f = 0; f < frames; ++f) {
        for (const Part& part : parts) {
            for (uint32_t v = 0; v < part.vertices; ++v) {
                const size_t p = part.at + (static_cast<size_t>(f) * part.vertices + v) * 8;
                // Positions are signed 16-bit values in steps of 1/64, so a stored 96 is 1.5.
                k.positions.push_back(mirrored(r.i16(p) / 64.0f, r.i16(p + 2) / 64.0f, r.i16(p + 4) / 64.0f));
                // Two angles of 256 steps a turn: about z, then from the z axis.
                const float lat = r.u8(p + 7) * step, lng = r.u8(p + 6) * step;
                k.normals.push_back(mirrored(std::cos(lat) * std::sin(lng), std::sin(lat) * std::sin(lng), std::cos(lng)));
            }
        }
    }
    return true;
}

bool readMd2(const Reader& r, size_t size, KeyframeModel& model, std::string& error) {
    const size_t kHeader = 68;
    if (!r.has(0, kHeader)) return error = "the MD2 header is cut short", false;
    if (r.i32(4) != 8) return error = "an MD2 of version " + std::to_string(r.i32(4)) + " (8 expected)", false;
    const int64_t limit = static_cast<int64_t>(size);
    uint32_t skinWidth = 0, skinHeight = 0, frameSize = 0, skins = 0, vertices = 0, coords = 0, triangles = 0,
             frames = 0;
    if (!count(r.i32(8), 1 << 16, skinWidth) || !count(r.i32(12), 1 << 16, skinHeight) ||
        !count(r.i32(16), limit, frameSize) || !count(r.i32(20), limit, skins) ||
        !count(r.i32(24), limit, vertices) || !count(r.i32(28), limit, coords) ||
        !count(r.i32(32), limit, triangles) || !count(r.i32(40), limit, frames)) {
        return error = "the MD2 header has impossible counts", false;
    }
    if (frames == 0 || vertices == 0) return error = "the MD2 has no frames", false;
    const uint32_t ofsSkins = static_cast<uint32_t>(r.i32(44)), ofsSt = static_cast<uint32_t>(r.i32(48)),
                   ofsTris = static_cast<uint32_t>(r.i32(52)), ofsFrames = static_cast<uint32_t>(r.i32(56));
    // frameSize is the distance from one frame to the next. A frame holds 24 bytes of scale and
    // move, 16 bytes that are skipped here, and 4 bytes per vertex, so 100 vertices need at least
    // 440; a larger frameSize is accepted.
    if (!r.has(ofsSkins, skins * 64ull) || !r.has(ofsSt, coords * 4ull) || !r.has(ofsTris, triangles * 12ull) ||
        frameSize < 40 + 4ull * vertices || !r.has(ofsFrames, static_cast<uint64_t>(frameSize) * frames)) {
        return error = "the MD2 points outside the file", false;
    }
    KeyframeModel::Surface surface;
    if (skins > 0) surface.texture = r.text(ofsSkins, 64);
    model.surfaces.push_back(surface);
    // A vertex of ours is a pair of the file's vertex and texture coordinate.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> corners;
    // Leads from a vertex of the model back to the file's vertex it was split from.
    std::vector<uint32_t> fileVertex;
    // The file gives texture coordinates in pixels: 128 on a skin 256 wide becomes 0.5. A skin
    // size of 0 leaves them unscaled instead of dividing by zero.
    const float su = skinWidth ? 1.0f / skinWidth : 1.0f, sv = skinHeight ? 1.0f / skinHeight : 1.0f;
    for (uint32_t t = 0; t < triangles; ++t) {
        OFace face{};
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = r.u16(ofsTris + t * 12 + k * 2), st = r.u16(ofsTris + t * 12 + 6 + k * 2);
            if (v >= vertices || st >= coords) return error = "an MD2 triangle names no vertex", false;
            // A new pair is numbered with the current size of fileVertex, and emplace leaves a
            // known pair alone, so a number equal to that size marks a new one. File vertex 7 with
            // coordinates 3 and 9 becomes two vertices; a second (7, 3) reuses the first.
            auto it = corners.emplace(std::make_pair(v, st), static_cast<uint32_t>(fileVertex.size())).first;
            if (it->second == fileVertex.size()) fileVertex.push_back(v);
            face.v[k] = it->second;
            face.uv[k][0] = r.i16(ofsSt + st * 4) * su;
            face.uv[k][1] = r.i16(ofsSt + st * 4 + 2) * sv;
        }
        model.faces.push_back(face);
    }
    // Splitting can make more vertices than the file stores, so the total is tested once it is
    // final and before any frame is unpacked.
    if (static_cast<uint64_t>(frames) * fileVertex.size() > kMaxFrameVertices) {
        return error = "the MD2 unpacks to " + std::to_string(frames) + " frames of " +
                       std::to_string(fileVertex.size()) + " vertices, more than " + std::to_string(kMaxFrameVertices) +
                       " in all",
               false;
    }
    Keyframes& k = model.frames;
    k.count = frames;
    k.vertices = static_cast<uint32_t>(fileVertex.size());
    // Both are indexed by the file's vertices, not by the split ones.
    std::vector<glm::vec3> points(vertices), sums(vertices);
    for (uint32_t f = 0; f < frames; ++f) {
        const size_t at = ofsFrames + static_cast<size_t>(f) * frameSize;
        const glm::vec3 scale(r.f32(at), r.f32(at + 4), r.f32(at + 8));
        const glm::vec3 move(r.f32(at + 12), r.f32(at + 16), r.f32(at + 20));
        for (uint32_t v = 0; v < vertices; ++v) {
            const size_t p = at + 40 + v * 4;
            // Each coordinate is one byte, stretched by the frame's own scale and move: 128 with a
            // scale of 0.5 and a move of -60 gives 4.
            const OVertex m = mirrored(r.u8(p) * scale.x + move.x, r.u8(p + 1) * scale.y + move.y,
                                       r.u8(p + 2) * scale.z + move.z);
            points[v] = glm::vec3(m.x, m.y, m.z);
        }
        // Normals from the frame's own faces, shared across texture seams.
        std::fill(sums.begin(), sums.end(), glm::vec3(0.0f));
        for (const OFace& face : model.faces) {
            const uint32_t a = fileVertex[face.v[0]], b = fileVertex[face.v[1]], c = fileVertex[face.v[2]];
            // Left at full length, which grows with the triangle's area, so larger faces weigh
            // more in the sum.
            const glm::vec3 n = glm::cross(points[b] - points[a], points[c] - points[a]);
            sums[a] += n;
            sums[b] += n;
            sums[c] += n;
        }
        // Copies each file vertex to all its split vertices, in the order the faces number them. A
        // vertex whose faces have no area, or cancel out, gets a normal pointing up.
        for (uint32_t v : fileVertex) {
            k.positions.push_back(OVertex{points[v].x, points[v].y, points[v].z});
            const float len = glm::length(sums[v]);
            const glm::vec3 n = len > 0.0f ? sums[v] / len : glm::vec3(0.0f, 1.0f, 0.0f);
            k.normals.push_back(OVertex{n.x, n.y, n.z});
        }
    }
    return true;
}

}  // namespace

bool isKeyframeModel(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && (std::memcmp(bytes.data(), "IDP3", 4) == 0 || std::memcmp(bytes.data(), "IDP2", 4) == 0);
}

bool readKeyframeModel(const std::vector<uint8_t>& bytes, KeyframeModel& model, std::string& error) {
    // The readers append to the lists, so anything left from an earlier file has to go first.
    model = KeyframeModel();
    const Reader r(bytes);
    // Whatever does not begin with IDP3 goes to readMd2, which does not look at the first four
    // bytes; isKeyframeModel is the test to make beforehand.
    const bool md3 = bytes.size() >= 4 && std::memcmp(bytes.data(), "IDP3", 4) == 0;
    if (!(md3 ? readMd3(r, bytes.size(), model, error) : readMd2(r, bytes.size(), model, error))) return false;
    // Both readers accept a triangle count of 0, so a model with nothing to draw is turned down
    // here.
    if (model.faces.empty()) {
        error = "the file holds no triangles";
        return false;
    }
    return true;
}

}  // namespace quenda
