// What the engine draws, checked in pixels.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cmath>

#include "GlTest.h"
#include "ModelFiles.h"
#include "quenda/Seams.h"

namespace {

// Draws small scenes into a 200 by 200 view and checks single pixels, counts of pixels or the
// centre of the lit ones. A test usually makes a texture with solidTexture, puts it on a cube or a
// plane, draws, and calls present, which ends the frame and returns its pixels. What is to be seen
// again must be drawn again after present. Expected positions follow from the view: the eye is 100
// units from the origin, where half the view is 57.7 units, so one unit is about 1.73 pixels.
// Switches such as alpha and antialiasing belong to the engine and stay set between frames, so
// loops over cases set them anew or put them back.
class SceneDrawTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        open(200, 200);
    }
    // Writes the colour as a 4 by 4 PNG in the test's folder and loads it through the engine's own
    // loader. A name used twice in one test would overwrite the earlier file.
    uint32_t solidTexture(const char* name, Rgb colour) {
        const std::string path = dir.file(name);
        writePng(path, 4, 4, [colour](int, int) { return colour; });
        return quenda.H3d()->LoadTextureFromFile(path.c_str());
    }
    // A cube of `size` at the origin with the texture on every side.
    uint32_t cube(float size, uint32_t texture) {
        const uint32_t c = quenda.O3d()->CreateCube(size, size, size);
        quenda.O3d()->SetMaterialTextured(c, 0, TEXMOD_NONE, texture, 0, 0);
        return c;
    }
};

TEST_F(SceneDrawTest, ATexturedCubeShowsItsTexelAtTheCentre) {
    const uint32_t c = cube(40, solidTexture("red.png", {200, 50, 50}));
    quenda.O3d()->DrawAllObject(c, DRAW_TEXTURED | DRAW_LIT);
    const Frame f = present();
    EXPECT_TRUE(near(f.at(100, 100), {200, 50, 50}, 3)) << f.at(100, 100);
    // The near side is 80 units from the eye and reaches about 43 pixels from the centre, from 57
    // to 143, so (5, 5) is well clear of it.
    EXPECT_TRUE(near(f.at(5, 5), {0, 0, 0}, 0)) << "outside the cube: the clear colour";
}

// Two textures never drawn before: the second is sent to the driver while
// the first is already bound, and must not take its stage.
TEST_F(SceneDrawTest, TwoNewTexturesMixFromTheFirstDraw) {
    const uint32_t c = quenda.O3d()->CreateCube(40, 40, 40);
    quenda.O3d()->SetMaterialTextured(c, 0, TEXMOD_MULTITEXTADD, solidTexture("red.png", {150, 0, 0}),
                                      solidTexture("blue.png", {0, 0, 150}), 0);
    quenda.O3d()->DrawAllObject(c, DRAW_TEXTURED);
    const Frame first = present();
    // TEXMOD_MULTITEXTADD adds the two texels: (150, 0, 0) and (0, 0, 150) give (150, 0, 150).
    EXPECT_TRUE(near(first.at(100, 100), {150, 0, 150}, 3)) << first.at(100, 100);
    quenda.O3d()->DrawAllObject(c, DRAW_TEXTURED);
    // By now both textures have been drawn once; the result must be the same to the last step.
    EXPECT_TRUE(near(present().at(100, 100), first.at(100, 100), 0));
}

TEST_F(SceneDrawTest, AWireFrameLeavesTheInsideOfAFaceEmpty) {
    const uint32_t c = cube(40, solidTexture("green.png", {40, 220, 40}));
    quenda.O3d()->DrawAllObjectWireFrame(c, 3);
    const Frame wire = present();
    quenda.O3d()->DrawAllObject(c, 3);
    const Frame solid = present();
    // On this line the near side has its edges at about 57 and 143 and the far side at 71 and 129,
    // while a diagonal through the middle passes at 100. Pixel 85 is clear of them all.
    EXPECT_TRUE(near(wire.at(85, 100), {0, 0, 0}, 0)) << wire.at(85, 100);
    EXPECT_TRUE(near(solid.at(85, 100), {40, 220, 40}, 12)) << solid.at(85, 100);
    int edgePixels = 0;
    // The span from 40 to 160 takes in both upright edges of the near side. Brightness is the sum
    // of the three channels, so a full green edge gives 300.
    for (int x = 40; x < 160; ++x) edgePixels += wire.brightness(x, 100) > 100 ? 1 : 0;
    EXPECT_GT(edgePixels, 0) << "the edges are drawn";
}

TEST_F(SceneDrawTest, FlatAndSmoothShadingDifferOnASphere) {
    const uint32_t sphere = quenda.O3d()->LoadObject(fixturePath("shows/sample/data/sphere.obj").c_str());
    ASSERT_NE(sphere, 0u);
    const Vector3 eye{0, 0, -40}, at{0, 0, 0};
    quenda.H3d()->SetCameraPosition(&eye, &at, nullptr);
    // Both frames share the camera and the object, so the shading switch alone can make them
    // differ.
    quenda.O3d()->SetFlatEnvironmentShading(0);
    quenda.O3d()->DrawAllObject(sphere, 3);
    const Frame smooth = present();
    quenda.O3d()->SetFlatEnvironmentShading(1);
    quenda.O3d()->DrawAllObject(sphere, 3);
    const Frame flat = present();
    int inside = 0, different = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Black in the smooth frame is taken as background and left out, so the share below is
            // of the sphere and not of the whole picture.
            if (smooth.brightness(x, y) == 0) continue;
            ++inside;
            different += std::abs(smooth.brightness(x, y) - flat.brightness(x, y)) > 6 ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 5000);
    EXPECT_GT(different, inside / 10) << different << " of " << inside;
}

TEST_F(SceneDrawTest, ADynamicLightBrightensOnlyInsideItsSphere) {
    const uint32_t wall = cube(100, solidTexture("grey.png", {60, 60, 60}));
    quenda.O3d()->DrawAllObject(wall, 3);
    const Frame dark = present();
    // The wall is drawn again because present ended the last frame; the light is then added on top
    // of it.
    quenda.O3d()->DrawAllObject(wall, 3);
    // The light's centre is 10 in front of the wall's face, so its sphere cuts a circle of radius
    // sqrt(400 - 100) = 17.3 there, from x = -37.3 to -2.7.
    const Sphere3 light{{-20, 0, -60}, 20};
    quenda.O3d()->DrawDynamicLight(wall, &light, 0, 0, 0, 3);
    const Frame lit = present();
    // The face is 50 in front of the eye and 28.9 units to a half frame.
    const int inside = static_cast<int>(100 - 20 / 28.87 * 100), outside = static_cast<int>(100 + 20 / 28.87 * 100);
    EXPECT_GT(lit.brightness(inside, 100), dark.brightness(inside, 100) + 200);
    EXPECT_EQ(lit.brightness(outside, 100), dark.brightness(outside, 100));
}

TEST_F(SceneDrawTest, ARenderTextureShowsWhatWasDrawnIntoIt) {
    // At this size the cube's near side reaches past every edge of the view, so the whole render
    // texture turns blue.
    const uint32_t blue = cube(100, solidTexture("blue.png", {20, 20, 200}));
    const uint32_t rt = quenda.H3d()->CreateRenderTexture(64, 64, true);
    quenda.H3d()->SetRenderTarget(rt);
    quenda.O3d()->DrawAllObject(blue, 3);
    // The target is finished before the screen is selected again, and its handle is then used like
    // that of a loaded texture.
    quenda.H3d()->RenderToTexture();
    quenda.H3d()->SetRenderTarget(0);
    const uint32_t screen = cube(40, quenda.H3d()->GetRenderTextureHandle(rt));
    quenda.O3d()->DrawAllObject(screen, 3);
    const Frame f = present();
    EXPECT_TRUE(near(f.at(100, 100), {20, 20, 200}, 12)) << f.at(100, 100);
}

TEST_F(SceneDrawTest, NearestAndBilinearSamplingDifferAtATexelEdge) {
    const std::string path = dir.file("edge.png");
    // One black and one white texel meet at the middle of the cube's side, which is the centre of
    // the view.
    writePng(path, 2, 1, [](int x, int) { return x == 0 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; });
    const uint32_t c = cube(40, quenda.H3d()->LoadTextureFromFile(path.c_str()));
    quenda.H3d()->SetBilinealFiltering(true);
    quenda.O3d()->DrawAllObject(c, DRAW_TEXTURED);
    const int blended = present().at(100, 100).r;
    quenda.H3d()->SetBilinealFiltering(false);
    quenda.O3d()->DrawAllObject(c, DRAW_TEXTURED);
    const int nearest = present().at(100, 100).r;
    // Bilinear sampling mixes the two about evenly, near 127. Nearest must give one of them whole;
    // which one is left open, as the sample lies right on the edge.
    EXPECT_GT(blended, 80);
    EXPECT_LT(blended, 180);
    EXPECT_TRUE(nearest < 5 || nearest > 250) << nearest;
}

TEST_F(SceneDrawTest, AnAnimatedObjectMovesBetweenFrames) {
    const uint32_t crystal = quenda.O3d()->LoadObject(fixturePath("shows/sample/data/crystal.gltf").c_str());
    ASSERT_NE(crystal, 0u);
    quenda.O3d()->SetActualFrame(crystal, 0, 0.0f);
    quenda.O3d()->DrawAllObject(crystal, 3);
    const Frame first = present();
    quenda.O3d()->SetActualFrame(crystal, 15, 0.0f);  // half a second: a quarter turn, 6 units up
    quenda.O3d()->DrawAllObject(crystal, 3);
    const Frame later = present();
    int changed = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) changed += first.brightness(x, y) != later.brightness(x, y) ? 1 : 0;
    }
    EXPECT_GT(changed, 200);
    // The top of the crystal rose from 12 to 18.
    float top = -1e9f;
    // The arrays follow the frame last set, so this reads the pose of frame 15.
    const OVertex* v = quenda.O3d()->GetVertexPointer(crystal);
    for (uint32_t i = 0; i < quenda.O3d()->GetNumberVertex(crystal); ++i) top = std::max(top, v[i].y);
    EXPECT_NEAR(top, 18.0f, 0.01f);
}

// Where the lit pixels of a frame are, on average; x -1 when none is.
struct Centre {
    double x = -1, y = -1;
};

// Averages the positions of pixels whose channels add up to 60 or more. The count is a double, so
// the division keeps its fraction, and an empty frame returns the default instead of dividing by
// zero.
Centre litCentre(const Frame& f) {
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            if (f.brightness(x, y) < 60) continue;
            sx += x;
            sy += y;
            ++n;
        }
    }
    return n ? Centre{sx / n, sy / n} : Centre{};
}

TEST_F(SceneDrawTest, KeyframesAreBlendedOnTheGpuAndOnTheArraysOnceAModifierTakesThem) {
    // A textured square of side 20 that crosses the view from x = -30 to
    // x = 30 over a thousand frames.
    KeyframedMesh square;
    square.name = "s_square";
    square.texture = "red.png";
    square.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    square.triangles = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 1000; ++f) {
        // Frame 0 is at x = -30 and frame 999 at x = 30. Frames 499 and 500 lie at -0.03 and
        // +0.03, so half-way between them the square is exactly central.
        const float x = -30.0f + 60.0f * f / 999.0f;
        square.frames.push_back({{x - 10, -10, 0}, {x + 10, -10, 0}, {x + 10, 10, 0}, {x - 10, 10, 0}});
    }
    // The model names red.png, so the file is put into the same folder before the model is loaded.
    solidTexture("red.png", {220, 30, 30});
    const uint32_t object = quenda.O3d()->LoadObject(dir.write("square.md3", md3File("square", {square})).c_str());
    ASSERT_NE(object, 0u);
    // Sets the pose, draws it and ends the frame, so each call returns a picture of one pose
    // alone.
    const auto draw = [&](uint32_t frame, float fraction) {
        quenda.O3d()->SetActualFrame(object, frame, fraction);
        quenda.O3d()->DrawAllObject(object, DRAW_TEXTURED | DRAW_LIT);
        return present();
    };
    // After the last frame comes the first. Frame 999 with fraction 0.25 is 30 x 0.75 - 30 x 0.25
    // = 15, and with 0.5 it is 0.
    const Frame first = draw(0, 0), middle = draw(499, 0.5f), last = draw(999, 0), quarter = draw(999, 0.25f),
                wrapped = draw(999, 0.5f);
    EXPECT_TRUE(near(middle.at(100, 100), {220, 30, 30}, 12)) << "textured: " << middle.at(100, 100);
    const double step = 30 / 57.735 * 100;  // 30 units at 100 from the eye, 57.7 to half the view
    // The size of the shift is checked first; the check on the last frame then makes sure that it
    // lies as far on the other side.
    EXPECT_NEAR(std::abs(litCentre(first).x - 100), step, 2);
    EXPECT_NEAR(litCentre(middle).x, 100, 2) << "half-way between frames 499 and 500";
    EXPECT_NEAR(litCentre(last).x - 100, 100 - litCentre(first).x, 2) << "the other side";
    EXPECT_NEAR(litCentre(quarter).x - 100, (litCentre(last).x - 100) / 2, 2) << "a quarter of the way back";
    EXPECT_NEAR(litCentre(wrapped).x, 100, 2) << "the last frame blends into the first";

    // A geometry modifier takes the arrays: they hold the pose, and what it
    // writes into them is drawn, until the next frame is set.
    quenda.O3d()->SetActualFrame(object, 499, 0.5f);
    OVertex* v = quenda.O3d()->GetVertexPointer(object);
    for (uint32_t i = 0; i < quenda.O3d()->GetNumberVertex(object); ++i) {
        // Corners 0 and 3 are the left ones, 10 to the left of the centre at x = 0. The margin
        // leaves room for MD3's coordinate steps of 1/64.
        EXPECT_NEAR(v[i].x, i == 0 || i == 3 ? -10 : 10, 0.05) << i;
        v[i].y += 20;
    }
    // Tells the engine that the arrays were changed; it has to come after the writes and before
    // the draw.
    quenda.O3d()->RefreshGeometry(object);
    quenda.O3d()->DrawAllObject(object, DRAW_TEXTURED | DRAW_LIT);
    const Frame raised = present();
    EXPECT_NEAR(litCentre(raised).x, 100, 2);
    // 20 units up are about 34.6 pixels at this distance.
    EXPECT_NEAR(std::abs(litCentre(raised).y - litCentre(middle).y), 20 / 57.735 * 100, 2);
    // Setting another frame takes over from the edited arrays, and the square is back at its
    // keyframed place.
    EXPECT_NEAR(litCentre(draw(999, 0)).x, litCentre(last).x, 1);
}

TEST_F(SceneDrawTest, AnOctreeDrawsOnlyWhatIsInView) {
    const uint32_t land = quenda.O3d()->LoadObject(fixturePath("shows/sample/data/landscape.obj").c_str());
    const std::string settings = dir.write("land.oct", "depth 3\nleaf 32\n");
    const uint32_t tree = quenda.OctreeAABB()->LoadAABBOctree(land, settings.c_str());
    ASSERT_NE(tree, 0u);
    const uint32_t leaves = quenda.OctreeAABB()->GetLeafCount(tree);
    // A single split gives at most 8 leaves, so more than 8 means that the tree went deeper than
    // one level.
    EXPECT_GT(leaves, 8u);
    const Vector3 high{0, 300, -10}, ground{0, -40, 0};
    quenda.H3d()->SetCameraPosition(&high, &ground, nullptr);
    quenda.OctreeAABB()->DrawAABBObject(tree);
    const Frame seen = present();
    EXPECT_GT(quenda.OctreeAABB()->GetLastDrawnLeaves(), 0u);
    EXPECT_GT(seen.brightness(100, 100), 0);
    // The target is straight above the eye, which puts all of the land behind it.
    const Vector3 sky{0, 400, -10};
    quenda.H3d()->SetCameraPosition(&high, &sky, nullptr);
    quenda.OctreeAABB()->DrawAABBObject(tree);
    // The picture is not needed; the call ends the frame.
    present();
    EXPECT_EQ(quenda.OctreeAABB()->GetLastDrawnLeaves(), 0u) << "looking away from the land";
    const Sphere3 light{{0, -40, 0}, 30};
    quenda.OctreeAABB()->DrawDynamicLight(tree, &light, 0, 0);
    // The camera still looks at the sky, so these leaves were chosen by the light's sphere and not
    // by the view. The count is that of the latest draw, lights included.
    EXPECT_GT(quenda.OctreeAABB()->GetLastDrawnLeaves(), 0u);
    EXPECT_LT(quenda.OctreeAABB()->GetLastDrawnLeaves(), leaves) << "only the leaves the sphere touches";
}

TEST_F(SceneDrawTest, AScreenPlaneCoversItsRectangleWithItsTexture) {
    // Width and height come first, then the top left corner: x runs from 20 to 70 and y from 10 to
    // 40. The pixels below lie just inside and just outside those edges.
    const uint32_t plane = quenda.Gfx()->CreatePlane2d(50, 30, 20, 10, 0.1f);
    quenda.Gfx()->SetMaterialPlane2d(plane, solidTexture("yellow.png", {230, 210, 20}), TEXMOD_NONE);
    quenda.Gfx()->DrawPlane2d(plane, false, false, false);
    const Frame f = present();
    EXPECT_TRUE(near(f.at(21, 11), {230, 210, 20}, 2)) << f.at(21, 11);
    EXPECT_TRUE(near(f.at(68, 38), {230, 210, 20}, 2)) << f.at(68, 38);
    EXPECT_TRUE(near(f.at(18, 11), {0, 0, 0}, 0));
    EXPECT_TRUE(near(f.at(72, 38), {0, 0, 0}, 0));
    EXPECT_TRUE(near(f.at(40, 42), {0, 0, 0}, 0));
}

TEST_F(SceneDrawTest, APlaneMovesTurnsAndScalesAboutItsCentreAsItsFlagsSay) {
    const uint32_t plane = quenda.Gfx()->CreatePlane2d(40, 20, 80, 90, 0.1f);  // centre (100, 100)
    quenda.Gfx()->SetMaterialPlane2d(plane, solidTexture("white.png", {255, 255, 255}), TEXMOD_NONE);
    // These calls store a movement, a turn and a scale; the flags of DrawPlane2d decide which of
    // them a draw applies. A full turn is 512 steps.
    quenda.Gfx()->MovePlane2d(plane, 50, -40);
    quenda.Gfx()->RotatePlane2d(plane, 128);  // a quarter turn
    quenda.Gfx()->ScalePlane2d(plane, 2, 1);
    // The last case also fixes the order. Scaled first and then turned, the plane is 20 by 80
    // about (150, 60) and reaches up to y = 20. Turned first, it would be 40 by 40 and leave (150,
    // 20) dark.
    const struct {
        bool move, turn, scale;
        int insideX, insideY, outsideX, outsideY;
    } cases[] = {
        {false, false, false, 100, 100, 100, 115},
        {true, false, false, 150, 60, 100, 100},
        {false, true, false, 100, 115, 115, 100},   // now 20 wide and 40 high
        {false, false, true, 135, 100, 100, 115},   // now 80 wide
        {true, true, true, 150, 20, 175, 60},       // 20 wide, 80 high, moved
    };
    for (const auto& c : cases) {
        quenda.Gfx()->DrawPlane2d(plane, c.move, c.turn, c.scale);
        const Frame f = present();
        // 765 is 3 x 255, full white.
        EXPECT_EQ(f.brightness(c.insideX, c.insideY), 765) << c.move << c.turn << c.scale;
        EXPECT_EQ(f.brightness(c.outsideX, c.outsideY), 0) << c.move << c.turn << c.scale;
    }
}

TEST_F(SceneDrawTest, PlanesBlendAsTheAlphaTypeSays) {
    const uint32_t under = quenda.Gfx()->CreatePlane2d(200, 200, 0, 0, 0.1f);
    quenda.Gfx()->SetMaterialPlane2d(under, solidTexture("blue.png", {0, 0, 200}), TEXMOD_NONE);
    const uint32_t over = quenda.Gfx()->CreatePlane2d(100, 100, 50, 50, 0.1f);
    quenda.Gfx()->SetMaterialPlane2d(over, solidTexture("red.png", {200, 0, 0}), TEXMOD_NONE);
    // Types 0 and 1 let the opaque red cover the blue, while type 2 adds the two. The type also
    // holds for the lower plane, which stays blue as it is drawn over black.
    const struct {
        uint32_t type;
        Rgb centre;
    } cases[] = {{0, {200, 0, 0}}, {1, {200, 0, 0}}, {2, {200, 0, 200}}};
    for (const auto& c : cases) {
        quenda.H3d()->SetAlphaType(c.type);
        quenda.Gfx()->DrawPlane2d(under, false, false, false);
        quenda.Gfx()->DrawPlane2d(over, false, false, false);
        const Frame f = present();
        EXPECT_TRUE(near(f.at(100, 100), c.centre, 2)) << c.type << ": " << f.at(100, 100);
        EXPECT_TRUE(near(f.at(10, 10), {0, 0, 200}, 2)) << c.type;
    }
    quenda.H3d()->SetAlphaType(1);
}

TEST_F(SceneDrawTest, PointsAreTexturedSquaresFacingTheCamera) {
    // The colour is left at 0, which has to mean no tint, since the texture is expected unchanged.
    POINTSTRUCT point{};
    point.position = Vector3{0, 0, 0};
    point.size = 1.0f;
    point.texture = solidTexture("spark.png", {250, 200, 50});
    point.blend = 1;
    point.visible = 1;
    quenda.H3d()->SetPointSize(20);  // a third of the view is 115 units wide here
    quenda.H3d()->DrawPoint(&point);
    POINTSTRUCT hidden = point;
    hidden.position = Vector3{30, 0, 0};
    hidden.visible = 0;
    quenda.H3d()->DrawPoint(&hidden);
    POINTSTRUCT tinted = point;
    tinted.position = Vector3{-30, 0, 0};
    tinted.color = 0xFF0000FF;  // opaque blue tint
    quenda.H3d()->DrawPoint(&tinted);
    const Frame f = present();
    EXPECT_TRUE(near(f.at(100, 100), {250, 200, 50}, 3)) << f.at(100, 100);
    // Size 1 times point size 20 gives 20 units, from about pixel 83 to 117. Were the size taken
    // as a half width, the square would reach past 125.
    EXPECT_EQ(f.brightness(100 + 25, 100), 0) << "20 units wide: about 35 pixels";
    EXPECT_EQ(f.brightness(152, 100), 0) << "a hidden point draws nothing";
    // The tint multiplies the texel: (250, 200, 50) by pure blue leaves (0, 0, 50).
    EXPECT_TRUE(near(f.at(48, 100), {0, 0, 50}, 3)) << f.at(48, 100);
}

TEST_F(SceneDrawTest, PointsOnTopOfOneAnotherBlendAsIfDrawnOneByOne) {
    // Every texel lets half of what is under it through.
    const std::string path = dir.file("half.png");
    const uint8_t texel[4] = {250, 200, 50, 128};
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), texel, texel + 4);
    // The last argument is the length of a row in bytes: 4 texels of 4 bytes.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 4, 4, 4, pixels.data(), 16));
    POINTSTRUCT here{};
    here.size = 1.0f;
    here.texture = quenda.H3d()->LoadTextureFromFile(path.c_str());
    here.blend = 1;
    here.visible = 1;
    POINTSTRUCT there = here;
    there.position = Vector3{40, 0, 0};
    quenda.H3d()->SetPointSize(20);
    // Four equal points in a row, with nothing in between to separate them.
    for (int i = 0; i < 4; ++i) quenda.H3d()->DrawPoint(&here);
    const Frame stacked = present();
    // Points in between: each is drawn for itself.
    for (int i = 0; i < 4; ++i) {
        quenda.H3d()->DrawPoint(&here);
        // This point lies 69 pixels to the right, clear of the centre, so it changes the order of
        // drawing but not the pixel compared.
        quenda.H3d()->DrawPoint(&there);
    }
    const Frame oneByOne = present();
    quenda.H3d()->DrawPoint(&here);
    const Frame single = present();
    EXPECT_TRUE(near(stacked.at(100, 100), oneByOne.at(100, 100), 2)) << stacked.at(100, 100) << oneByOne.at(100, 100);
    // One copy at alpha 128 gives a red of about 125 and four give about 235. If the copies in a
    // run replaced one another, the two values would be equal.
    EXPECT_GT(stacked.at(100, 100).r, single.at(100, 100).r + 80) << "four copies cover more than one";
}

TEST_F(SceneDrawTest, AntialiasingSoftensAHardEdgeWhicheverTheMethod) {
    using quenda::seams::AntialiasMethod;
    const uint32_t plane = quenda.Gfx()->CreatePlane2d(100, 100, 50, 50, 0.1f);  // untextured: white
    // 20 of 512 steps is about 14 degrees, so the edges cut across the pixel grid.
    quenda.Gfx()->RotatePlane2d(plane, 20);
    const struct {
        const char* name;
        bool on;
        AntialiasMethod method;
    } cases[] = {{"off", false, AntialiasMethod::Chosen},
                 {"multisampling", true, AntialiasMethod::Multisample},
                 {"filter", true, AntialiasMethod::Filter}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quenda::seams::forceAntialiasMethod(c.method);
        quenda.H3d()->SetAntialias(c.on);
        quenda.Gfx()->DrawPlane2d(plane, false, true, false);
        const Frame f = present();
        int between = 0;
        for (int y = 0; y < 200; ++y) {
            // Counts pixels that are neither close to black nor close to white; without
            // antialiasing there must be none.
            for (int x = 0; x < 200; ++x) between += f.brightness(x, y) > 30 && f.brightness(x, y) < 735 ? 1 : 0;
        }
        if (c.on) {
            EXPECT_GT(between, 100) << "pixels part inside, part outside the turned square";
        } else {
            EXPECT_EQ(between, 0);
        }
        EXPECT_TRUE(near(f.at(100, 100), {255, 255, 255}, 0)) << f.at(100, 100);
        EXPECT_TRUE(near(f.at(3, 3), {0, 0, 0}, 0)) << f.at(3, 3);
        // Alpha is set after the first frame has been checked, so the same method is now tried
        // together with the fade: white at 128 comes out as 128.
        quenda.H3d()->SetGlobalAlpha(128);
        quenda.Gfx()->DrawPlane2d(plane, false, true, false);
        EXPECT_TRUE(near(present().at(100, 100), {128, 128, 128}, 2)) << "faded as well";
        // Put back so that the next case starts at full white again.
        quenda.H3d()->SetGlobalAlpha(255);
        quenda.H3d()->SetAntialias(false);
    }
}

TEST_F(SceneDrawTest, AFrameReadBackIsTheOnePresentedWhileTheNextIsDrawn) {
    using quenda::seams::AntialiasMethod;
    const uint32_t plane = quenda.Gfx()->CreatePlane2d(200, 200, 0, 0, 0.1f);
    const uint32_t red = solidTexture("red.png", {200, 0, 0}), blue = solidTexture("blue.png", {0, 0, 200});
    for (const auto method : {AntialiasMethod::Chosen, AntialiasMethod::Multisample, AntialiasMethod::Filter}) {
        SCOPED_TRACE(static_cast<int>(method));
        quenda::seams::forceAntialiasMethod(method);
        quenda.H3d()->SetAntialias(method != AntialiasMethod::Chosen);
        for (int frame = 0; frame < 3; ++frame) {
            quenda.Gfx()->SetMaterialPlane2d(plane, red, TEXMOD_NONE);
            quenda.Gfx()->DrawPlane2d(plane, false, false, false);
            // Presents the red frame. The blue drawn after it is still pending when ReadFrame is
            // called.
            quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
            quenda.Gfx()->SetMaterialPlane2d(plane, blue, TEXMOD_NONE);
            quenda.Gfx()->DrawPlane2d(plane, false, false, false);
            Frame f;
            ASSERT_TRUE(quenda.Vgs()->ReadFrame(f.rgba, f.width, f.height));
            EXPECT_TRUE(near(f.at(100, 100), {200, 0, 0}, 2)) << frame << ": " << f.at(100, 100);
            // The pending blue frame then arrives whole, so the read left the drawing under way
            // untouched.
            EXPECT_TRUE(near(present().at(100, 100), {0, 0, 200}, 2)) << frame;
        }
        quenda.H3d()->SetAntialias(false);
    }
}

TEST_F(SceneDrawTest, GlobalAlphaFadesTheWholeFrame) {
    const uint32_t plane = quenda.Gfx()->CreatePlane2d(200, 200, 0, 0, 0.1f);
    quenda.Gfx()->SetMaterialPlane2d(plane, solidTexture("light.png", {200, 160, 100}), TEXMOD_NONE);
    const struct {
        uint8_t alpha;
        Rgb seen;
    } cases[] = {{255, {200, 160, 100}}, {128, {100, 80, 50}}, {0, {0, 0, 0}}};
    // The fade scales the colour by alpha / 255: at 128, 200 becomes 100, 160 becomes 80 and 100
    // becomes 50.
    for (const auto& c : cases) {
        quenda.H3d()->SetGlobalAlpha(c.alpha);
        quenda.Gfx()->DrawPlane2d(plane, false, false, false);
        const Frame f = present();
        EXPECT_TRUE(near(f.at(100, 100), c.seen, 2)) << int(c.alpha) << ": " << f.at(100, 100);
        // The index is the fourth byte of pixel (100, 100) in rows of 200 pixels. The fade must
        // not reach the alpha channel.
        EXPECT_EQ(f.rgba[(100 * 200 + 100) * 4 + 3], 255) << "the frame stays opaque";
    }
    EXPECT_EQ(quenda.H3d()->GetGlobalAlpha(), 0) << "the last value stays";
}

}  // namespace

namespace {

// Frames read back a few behind the drawing come out as ReadFrame gives them
// when nothing is read behind: each its own, top row first, in order, faded
// and antialiased as presented whichever the method.
TEST_F(SceneDrawTest, FramesReadBackThroughPixelBuffersAreTheFramesAsDrawn) {
    using quenda::seams::AntialiasMethod;
    const uint32_t plane = quenda.Gfx()->CreatePlane2d(20, 10, 0, 0, 0.1f);
    quenda.Gfx()->SetMaterialPlane2d(plane, solidTexture("white.png", {255, 255, 255}), TEXMOD_NONE);
    EXPECT_FALSE(quenda.Vgs()->TakeFrameRead(nullptr)) << "nothing queued";
    // More frames than the three that are held at once, so places in the queue are used again.
    const int kFrames = 7;
    auto draw = [&](int i) {
        // Background and plane position both change with i, so a frame returned out of turn cannot
        // match. The plane stays at the top, so rows in the wrong order would show as well.
        quenda.Vgs()->SetClearColor(0x102030u * static_cast<uint32_t>(i + 1));
        quenda.Gfx()->MovePlane2d(plane, 25.0f * i, 0);
        quenda.Gfx()->DrawPlane2d(plane, true, false, false);
        quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
    };
    const struct {
        AntialiasMethod method;
        bool antialias;
        uint8_t alpha;
    } cases[] = {{AntialiasMethod::Chosen, false, 255},
                 {AntialiasMethod::Filter, true, 255},
                 {AntialiasMethod::Filter, true, 160},
                 {AntialiasMethod::Multisample, true, 160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.method) << ", alpha " << int(c.alpha));
        quenda::seams::forceAntialiasMethod(c.method);
        quenda.H3d()->SetAntialias(c.antialias);
        quenda.H3d()->SetGlobalAlpha(c.alpha);
        std::vector<Frame> drawn(kFrames);
        // First pass: every frame is read at once, and these pictures are the reference for the
        // second pass.
        for (int i = 0; i < kFrames; ++i) {
            draw(i);
            ASSERT_TRUE(quenda.Vgs()->ReadFrame(drawn[i].rgba, drawn[i].width, drawn[i].height));
            EXPECT_NEAR(drawn[i].brightness(25 * i + 10, 5), 3 * c.alpha, 3) << "the plane, near the top";
        }
        std::vector<std::vector<uint8_t>> taken;
        // Appends a buffer of 200 x 200 x 4 bytes and fills it with the oldest queued frame, so
        // the order of taken is the order of queuing.
        auto take = [&] {
            taken.emplace_back(200 * 200 * 4);
            ASSERT_TRUE(quenda.Vgs()->TakeFrameRead(taken.back().data()));
        };
        for (int i = 0; i < kFrames; ++i) {
            // A full queue refuses the new read; taking out the oldest frame makes room, and the
            // queuing is tried again.
            draw(i);
            while (!quenda.Vgs()->QueueFrameRead()) take();
            // A read made at once meanwhile lands in client memory as before.
            Frame now;
            ASSERT_TRUE(quenda.Vgs()->ReadFrame(now.rgba, now.width, now.height));
            EXPECT_TRUE(now.rgba == drawn[i].rgba) << "frame " << i;
        }
        // With three held, frames 3 to 6 each pushed out one earlier frame. The last three are
        // still waiting and are fetched next, which makes seven.
        EXPECT_EQ(quenda.Vgs()->FrameReadsQueued(), 3);
        while (quenda.Vgs()->FrameReadsQueued() > 0) take();
        ASSERT_EQ(taken.size(), drawn.size());
        // The bytes must be equal, with no margin, and in the order in which they were drawn.
        for (size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(taken[i] == drawn[i].rgba) << "frame " << i;
    }
    quenda.H3d()->SetAntialias(false);
    quenda.H3d()->SetGlobalAlpha(255);
}

}  // namespace
