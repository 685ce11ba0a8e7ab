// Objects that move by themselves, read from the files artists and old
// games make: vertex keyframes (MD2, MD3), skins and morph targets (glTF).
// Checked in the CPU arrays, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Files.h"
#include "ModelFiles.h"
#include "Registries.h"
#include "quenda/Quenda.h"

namespace {

// A square of side 10 whose corner 1 slides along x, one place a frame,
// and stands 1 in front of the others (z = 1 in the file).
KeyframedMesh slidingSquare(const std::vector<float>& cornerX, const std::string& name = "s_square") {
    KeyframedMesh m;
    m.name = name;
    m.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.triangles = {{0, 1, 2}, {0, 2, 3}};
    // Only corner 1 depends on x; the others are equal in all frames, so a change seen there comes
    // from the blend alone.
    for (float x : cornerX) m.frames.push_back({{0, 0, 0}, {x, 0, 1}, {10, 10, 0}, {0, 10, 0}});
    return m;
}

// Writes each model to a temporary folder, loads it by path and reads the vertex array back after
// a change of frame.
class AnimatedObjectsTest : public EngineTest {
protected:
    uint32_t load(const std::string& name, const std::string& bytes) {
        return quenda.O3d()->LoadObject(dir.write(name, bytes).c_str());
    }
    // The vertex of the largest x: the sliding corner.
    OVertex corner(uint32_t object) {
        // Finds the sliding corner only while its x is above the 10 of the right-hand corner,
        // which is why the tests slide it from 16 upwards.
        const OVertex* v = quenda.O3d()->GetVertexPointer(object);
        const uint32_t n = quenda.O3d()->GetNumberVertex(object);
        return *std::max_element(v, v + n, [](const OVertex& a, const OVertex& b) { return a.x < b.x; });
    }
    // The vertex nearest to (x, y) in the object's pose at frame 0.
    uint32_t vertexAt(uint32_t object, float x, float y) {
        // z is ignored, and on a tie the lowest index stays, as the comparison is strict. The
        // tests look an index up once in the rest pose and then follow that vertex, because its
        // place changes with the frame but its index does not.
        const OVertex* v = quenda.O3d()->GetVertexPointer(object);
        uint32_t best = 0;
        for (uint32_t i = 1; i < quenda.O3d()->GetNumberVertex(object); ++i) {
            if (std::hypot(v[i].x - x, v[i].y - y) < std::hypot(v[best].x - x, v[best].y - y)) best = i;
        }
        return best;
    }
    OVertex vertex(uint32_t object, uint32_t index) { return quenda.O3d()->GetVertexPointer(object)[index]; }

    // Declared before the engine, so it is destroyed after it and the files outlast the objects
    // loaded from them.
    TempDir dir;
    CQuenda quenda;
};

TEST_F(AnimatedObjectsTest, KeyframesBlendAFrameWithTheNextByTheFraction) {
    const std::vector<float> xs = {16, 32, 64};
    const uint32_t md3 = load("square.md3", md3File("square", {slidingSquare(xs)}));
    const uint32_t md2 = load("square.md2", md2File(slidingSquare(xs)));
    // Frames wrap over the three keys: 3 is frame 0 and -1 is frame 2. Frame 1 with 0.25 gives 32
    // + 0.25 * (64 - 32) = 40, and frame 2 with 0.5 gives 64 + 0.5 * (16 - 64) = 40.
    const struct {
        int32_t frame;
        float fraction;
        float x;
    } cases[] = {
        {0, 0, 16}, {1, 0, 32},  {0, 0.5f, 24}, {1, 0.25f, 40}, {2, 0.5f, 40},  // the last frame blends into the first
        {3, 0, 16}, {-1, 0, 64}, {-1, -0.5f, 48},                               // -1.5: half-way from frame 1 to 2
    };
    for (uint32_t object : {md3, md2}) {
        ASSERT_NE(object, 0u);
        EXPECT_EQ(quenda.O3d()->GetNumberOfFaces(object), 2u);
        EXPECT_EQ(corner(object).x, 16) << "frame 0 after loading";
        EXPECT_NEAR(corner(object).z, -1, 0.01) << "z is mirrored as for every other format";
        for (const auto& c : cases) {
            // The cast passes -1 as 4294967295, which is 0 modulo 3; the expected 64 of frame 2
            // needs the number to be taken as signed again.
            quenda.O3d()->SetActualFrame(object, static_cast<uint32_t>(c.frame), c.fraction);
            // The tolerance leaves room for the formats' own rounding: MD2 keeps a coordinate as a
            // byte scaled per frame, MD3 as a 16-bit count of 1/64 steps.
            EXPECT_NEAR(corner(object).x, c.x, 0.01) << (object == md3 ? "MD3" : "MD2") << " frame " << c.frame
                                                     << " + " << c.fraction;
        }
    }
}

TEST_F(AnimatedObjectsTest, EachPartOfAPlayerModelLoadsWhatItsFileHolds) {
    const auto parts = [](int surfaces) {
        std::vector<KeyframedMesh> list;
        for (int s = 0; s < surfaces; ++s) list.push_back(slidingSquare({16, 32}, "s" + std::to_string(s)));
        return list;
    };
    // The three parts lie in one folder under a player model's usual names. A reader that joined
    // them would count 2 + 4 + 6 = 12 faces for each, not its own two per surface.
    const uint32_t head = load("player/head.md3", md3File("head", parts(1)));
    const uint32_t upper = load("player/upper.md3", md3File("upper", parts(2)));
    const uint32_t lower = load("player/lower.md3", md3File("lower", parts(3)));
    EXPECT_EQ(quenda.O3d()->GetNumberOfFaces(head), 2u);
    EXPECT_EQ(quenda.O3d()->GetNumberOfFaces(upper), 4u);
    EXPECT_EQ(quenda.O3d()->GetNumberOfFaces(lower), 6u);
    EXPECT_EQ(quenda.O3d()->GetNumberOfMaterials(lower), 3u) << "a material slot per surface";
}

TEST_F(AnimatedObjectsTest, ADamagedKeyframeFileGivesHandleZeroAndOneLine) {
    const std::string md3 = md3File("square", {slidingSquare({16, 32})});
    const std::string md2 = md2File(slidingSquare({16, 32}));
    std::string badIndex = md3;
    // 108 + 112 + 108 + 68 = 396 is the byte where the first triangle's first index begins; the 2
    // counts the two frames.
    const size_t firstTriangle = 108 + 2 * 56 + 108 + 68;  // header, frames, surface header, shader
    // Writes index 9 in little-endian order, past the square's vertices 0 to 3. The length 4 is
    // needed because the text holds zero bytes.
    badIndex.replace(firstTriangle, 4, std::string("\x09\x00\x00\x00", 4));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut.md3", md3.substr(0, md3.size() / 2)},
        {"header.md3", md3.substr(0, 40)},
        {"cut.md2", md2.substr(0, md2.size() - 10)},
        {"index.md3", badIndex},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(load(c.name, c.bytes), 0u) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        // rfind from position 0 can only match at the start, so the message must begin with this
        // text; the reason after the colon is left open.
        EXPECT_EQ(err.rfind(std::string("OBJECT: cannot load \"") + dir.file(c.name) + "\": ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST_F(AnimatedObjectsTest, ASkinnedGltfBendsAtItsKnee) {
    const uint32_t bar = load("bar.gltf", skinnedBarGltf());
    ASSERT_NE(bar, 0u);
    // Looked up before the first change of frame, while the bar is still straight.
    const uint32_t foot = vertexAt(bar, 5, 0), knee = vertexAt(bar, 5, 10), top = vertexAt(bar, 5, 20);
    EXPECT_NEAR(vertex(bar, top).y, 20, 1e-3) << "the rest pose";
    // The knee turns about (0, 10). After a quarter turn the top's offset (5, 10) becomes (-10,
    // 5), which puts it at (-10, 15). The knee vertex would go to (0, 15), but half its weight
    // stays at (5, 10), so it lands at (2.5, 12.5). Frame 15 is an eighth of a turn, with 0.70711
    // as both sine and cosine.
    const struct {
        uint32_t frame;  // 30 frames a second; the knee turns a quarter in one second
        float kneeX, kneeY, topX, topY;
    } cases[] = {
        {0, 5, 10, 5, 20},
        {30, 2.5f, 12.5f, -10, 15},
        {15, 5 * 0.5f + (5 * 0.70711f) * 0.5f, 10 + (5 * 0.70711f) * 0.5f, 5 * 0.70711f - 10 * 0.70711f,
         10 + 5 * 0.70711f + 10 * 0.70711f},
    };
    for (const auto& c : cases) {
        quenda.O3d()->SetActualFrame(bar, c.frame, 0);
        EXPECT_NEAR(vertex(bar, foot).x, 5, 1e-3) << "the root bone stands still";
        EXPECT_NEAR(vertex(bar, foot).y, 0, 1e-3);
        EXPECT_NEAR(vertex(bar, knee).x, c.kneeX, 1e-3) << "frame " << c.frame << ": half on each bone";
        EXPECT_NEAR(vertex(bar, knee).y, c.kneeY, 1e-3) << "frame " << c.frame;
        EXPECT_NEAR(vertex(bar, top).x, c.topX, 1e-3) << "frame " << c.frame;
        EXPECT_NEAR(vertex(bar, top).y, c.topY, 1e-3) << "frame " << c.frame;
    }
}

TEST_F(AnimatedObjectsTest, AMorphTargetMovesItsVertices) {
    const uint32_t square = load("square.gltf", morphSquareGltf());
    ASSERT_NE(square, 0u);
    const uint32_t top = vertexAt(square, 10, 10), bottom = vertexAt(square, 10, -10);
    // The target lifts the corner by 10 over 30 frames, so frame 15 has half of it: 10 + 0.5 * 10
    // = 15.
    for (const auto& c : {std::make_pair(0u, 10.0f), std::make_pair(15u, 15.0f), std::make_pair(30u, 20.0f)}) {
        quenda.O3d()->SetActualFrame(square, c.first, 0);
        EXPECT_NEAR(vertex(square, top).y, c.second, 1e-3) << "frame " << c.first;
        EXPECT_NEAR(vertex(square, bottom).y, -10, 1e-3) << "the target leaves this corner";
    }
}

}  // namespace
