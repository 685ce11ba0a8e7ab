// The engine's scene data without a window: paths, materials, octrees,
// objects, and files from the packed master file.
#include <gtest/gtest.h>

#include <cmath>

#include "Files.h"
#include "GlTest.h"
#include "Registries.h"
#include "quenda/Quenda.h"

namespace {

class SceneDataTest : public EngineTest {
protected:
    // No case expects -99, so a call that leaves the vector unwritten fails the comparison instead
    // of passing for a point at the origin.
    Vector3 at(uint32_t path, float p) {
        Vector3 v{-99, -99, -99};
        quenda.P3D()->Interpolate(path, p, &v);
        return v;
    }
    // Declared before the engine, so it is destroyed after it: the folder object outlives whatever
    // the engine still holds at the end of a test.
    TempDir dir;
    CQuenda quenda;
};

TEST_F(SceneDataTest, PathsPassThroughTheirPoints) {
    // Comments, blank lines and commas between numbers must all be taken, which leaves three
    // points and so two stretches.
    const uint32_t open = quenda.P3D()->LoadP3DPath(
        dir.write("open.p3d", "# a line\n0 0 0\n10,0,0\n\n20 0 0   # end\n").c_str());
    const uint32_t closed = quenda.P3D()->LoadP3DPath(dir.write("loop.p3d", "0 0 0\n10 0 0\n10 10 0\n0 10 0\nclosed\n").c_str());
    ASSERT_NE(open, 0u);
    ASSERT_NE(closed, 0u);
    // An open path clamps: 7 gives its end, and 0.25 is halfway along the first of two stretches,
    // x = 5. The closed one has a fourth stretch back to its start and wraps: 1.25 reads as 0.25,
    // and -0.25 as 0.75, the corner (0, 10). Infinity has no place on a loop, so it gives the
    // start, as NaN does on both paths.
    const struct {
        uint32_t path;
        float p;
        float x, y;
    } cases[] = {
        {open, 0, 0, 0},    {open, 0.5f, 10, 0}, {open, 1, 20, 0},   {open, 0.25f, 5, 0}, {open, -3, 0, 0},
        {open, 7, 20, 0},   {closed, 0, 0, 0},   {closed, 0.25f, 10, 0}, {closed, 0.5f, 10, 10},
        {closed, 1, 0, 0},  {closed, 1.25f, 10, 0}, {closed, -0.25f, 0, 10},
        {open, INFINITY, 20, 0}, {open, -INFINITY, 0, 0}, {open, NAN, 0, 0},
        {closed, INFINITY, 0, 0}, {closed, -INFINITY, 0, 0}, {closed, NAN, 0, 0},
    };
    for (const auto& c : cases) {
        const Vector3 v = at(c.path, c.p);
        EXPECT_NEAR(v.x, c.x, 1e-4) << c.path << " at " << c.p;
        EXPECT_NEAR(v.y, c.y, 1e-4) << c.path << " at " << c.p;
    }
    // A handle that names no path must leave the caller's vector as it was.
    Vector3 untouched{1, 2, 3};
    quenda.P3D()->Interpolate(999, 0.5f, &untouched);
    EXPECT_EQ(untouched.x, 1);
}

TEST_F(SceneDataTest, UnloadableFilesGiveHandleZeroAndOneLine) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(quenda.P3D()->LoadP3DPath(dir.write("empty.p3d", "# nothing\n").c_str()), 0u);
    EXPECT_EQ(quenda.O3d()->LoadObject(dir.file("missing.obj").c_str()), 0u);
    // The vertex lacks a coordinate and the face asks for vertex 9 of a file that has one.
    EXPECT_EQ(quenda.O3d()->LoadObject(dir.write("broken.obj", "v 1 2\nf 1 2 9\n").c_str()), 0u);
    EXPECT_EQ(quenda.H3d()->LoadTextureFromFile(dir.write("broken.png", "not a png").c_str()), 0u);
    // The octree file is there, but this fresh engine has no object 77; the message must still
    // name the file.
    EXPECT_EQ(quenda.OctreeAABB()->LoadAABBOctree(77, dir.write("x.oct", "depth 2").c_str()), 0u);
    const std::string err = testing::internal::GetCapturedStderr();
    // Five line ends alone could be two from one load and none from another, so the loop below
    // also looks for each file's name.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5) << err;
    for (const char* name : {"empty.p3d", "missing.obj", "broken.obj", "broken.png", "x.oct"}) {
        EXPECT_NE(err.find(name), std::string::npos) << name;
    }
    quenda.O3d()->DrawAllObject(0, 3);  // drawing nothing is no fault
}

TEST_F(SceneDataTest, AMaterialSetMatchesSlotsByNameElseByOrder) {
    const uint32_t torus = quenda.O3d()->LoadObject(fixturePath("shows/sample/data/torus.obj").c_str());
    ASSERT_NE(torus, 0u);
    ASSERT_EQ(quenda.O3d()->GetNumberOfMaterials(torus), 1u);
    uint32_t own[3], now[3];
    ASSERT_TRUE(quenda.O3d()->GetMaterialTextured(torus, 0, own, nullptr));
    EXPECT_NE(own[0], 0u) << "the torus's own checker texture";
    // The empty write puts the tex folder in place, and writePng then fills in the image at the
    // same path.
    dir.write("tex/red.png", "");
    writePng(dir.file("tex/red.png"), 2, 2, [](int, int) { return Rgb{255, 0, 0}; });
    // The torus has no material called Other, so the set's first entry goes to slot 0 by order.
    // The reader also has to step over the -s option and its three numbers to reach the file name,
    // which is found relative to the material file.
    const uint32_t set = quenda.O3d()->LoadMaterials(
        torus, dir.write("set.mtl", "# by order\nnewmtl Other\nKd 0.5 0.5 0.5\nmap_Kd -s 1 1 1 tex/red.png\n").c_str());
    ASSERT_NE(set, 0u);
    quenda.O3d()->GetMaterialTextured(torus, 0, now, nullptr);
    EXPECT_NE(now[0], own[0]);
    // A changed handle does not say which image was loaded; the width of 2 does, as red.png is 2
    // pixels wide.
    int w = 0, h = 0;
    EXPECT_TRUE(quenda.H3d()->GetTextureSize(now[0], &w, &h));
    EXPECT_EQ(w, 2);
    quenda.O3d()->FreeMaterials(set, 1);
    quenda.O3d()->GetMaterialTextured(torus, 0, now, nullptr);
    EXPECT_EQ(now[0], own[0]) << "the object's own material is back";
    quenda.O3d()->FreeMaterials(set, 1);  // a second time finds nothing
}

TEST_F(SceneDataTest, ADuplicateIsADeepCopy) {
    const uint32_t box = quenda.O3d()->CreateCube(2, 4, 6);
    // Each of the six sides has four vertices of its own, 24 in place of 8 shared corners, and two
    // triangles, 12 in all.
    EXPECT_EQ(quenda.O3d()->GetNumberVertex(box), 24u);
    EXPECT_EQ(quenda.O3d()->GetNumberOfFaces(box), 12u);
    const uint32_t copy = quenda.O3d()->DuplicateObject(box);
    ASSERT_NE(copy, box);
    quenda.O3d()->GetVertexPointer(copy)[0].x = 50;
    EXPECT_NE(quenda.O3d()->GetVertexPointer(box)[0].x, 50);
    // Half of the second size, 4 / 2 = 2, as the box is centred on the origin. Sizes taken in
    // another order would give 1 or 3.
    float maxY = 0;
    for (uint32_t i = 0; i < 24; ++i) maxY = std::max(maxY, quenda.O3d()->GetVertexPointer(box)[i].y);
    EXPECT_FLOAT_EQ(maxY, 2) << "sizes are x, y, z";
}

TEST_F(SceneDataTest, AReplacedVertexArrayTakesTheFacesThatPointAtIt) {
    const uint32_t box = quenda.O3d()->CreateCube(2, 2, 2);
    const uint32_t n = quenda.O3d()->GetNumberOfFaces(box);
    std::vector<OVertex> unshared;
    // This is the object's own face array, so the loop changes the box in place. Until
    // SetVertexArray runs, the faces point at up to vertex 35 while the object still has 24, so
    // nothing may draw it in between.
    OFace* faces = quenda.O3d()->GetFacesPointer(box);
    const OVertex* old = quenda.O3d()->GetVertexPointer(box);
    for (uint32_t f = 0; f < n; ++f) {
        for (int k = 0; k < 3; ++k) {
            // The vertex is copied before its index is overwritten, since the old index is needed
            // to find it. Corner k of face f then becomes f * 3 + k: face 2 uses vertices 6, 7 and
            // 8.
            unshared.push_back(old[faces[f].v[k]]);
            faces[f].v[k] = f * 3 + static_cast<uint32_t>(k);
        }
    }
    quenda.O3d()->SetVertexArray(box, unshared.data(), static_cast<uint32_t>(unshared.size()));
    EXPECT_EQ(quenda.O3d()->GetNumberVertex(box), n * 3);
    // Asked for after the replacement, so that the normals read are those that go with the new
    // indices.
    const OVertex* normals = quenda.O3d()->GetObjectNormalsPointer(box);
    const OFace& first = quenda.O3d()->GetFacesPointer(box)[0];
    EXPECT_FLOAT_EQ(normals[first.v[0]].z, first.normal.z);
}

TEST_F(SceneDataTest, AModelWithoutNormalsGetsSmoothOnesOverItsSeams) {
    // An octahedron whose every corner has a texture coordinate of its own,
    // so that no two faces share a vertex: each normal is still the mean
    // of the four faces at its position, which points straight out.
    std::string obj = "v 1 0 0\nv -1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv 0 0 -1\n";
    int texel = 0;
    for (int octant = 0; octant < 8; ++octant) {
        // Each bit of the octant picks the negative end of an axis: octant 5 has bits x and z set,
        // which gives vertices 2, 3 and 6, counted from 1 as OBJ files do.
        const int x = octant & 1 ? 2 : 1, y = octant & 2 ? 4 : 3, z = octant & 4 ? 6 : 5;
        // Mirroring one axis turns a triangle's winding round, and mirroring two turns it back.
        // With an odd number of negative axes the last two corners are therefore swapped, or the
        // face would point inward and spoil the mean.
        const bool outward = ((octant & 1) + (octant >> 1 & 1) + (octant >> 2 & 1)) % 2 == 0;
        const int corners[3] = {x, outward ? y : z, outward ? z : y};
        obj += "f";
        for (int c : corners) {
            obj += " " + std::to_string(c) + "/" + std::to_string(++texel);
        }
        obj += "\n";
    }
    // Written after the faces that use them. The 24 values all differ, so the corners stay 24
    // separate vertices and do not collapse into the 6 positions.
    for (int t = 0; t < texel; ++t) obj += "vt " + std::to_string(t / 24.0) + " 0\n";
    const uint32_t model = quenda.O3d()->LoadObject(dir.write("octahedron.obj", obj).c_str());
    ASSERT_NE(model, 0u);
    ASSERT_EQ(quenda.O3d()->GetNumberVertex(model), 24u);
    const OVertex* p = quenda.O3d()->GetVertexPointer(model);
    const OVertex* n = quenda.O3d()->GetObjectNormalsPointer(model);
    // Each position is a unit vector along an axis, so a unit normal gives 1 only when it points
    // the same way. A single face's normal would give about 0.577.
    for (uint32_t i = 0; i < 24; ++i) {
        EXPECT_NEAR(n[i].x * p[i].x + n[i].y * p[i].y + n[i].z * p[i].z, 1.0, 1e-6) << "vertex " << i;
    }
}

TEST_F(SceneDataTest, ThePackedMasterFileIsReadFirst) {
    ZipWriter zip;
    zip.add("data/torus.obj", readFile(fixturePath("shows/sample/data/torus.obj")));
    zip.add("data/torus.mtl", readFile(fixturePath("shows/sample/data/torus.mtl")));
    zip.add("data/checker.png", readFile(fixturePath("shows/sample/data/checker.png")));
    zip.add("data/flight.p3d", "1 2 3\n");
    zip.save(dir.file("show.zip"));
    ASSERT_TRUE(quenda.Xfs()->OpenMasterFile(dir.file("show.zip").c_str()));
    // Packed under a forward slash and asked for with a backslash: both must lead to the same
    // entry.
    const uint32_t torus = quenda.O3d()->LoadObject("data\\torus.obj");
    ASSERT_NE(torus, 0u);
    EXPECT_GT(quenda.O3d()->GetNumberOfFaces(torus), 1000u);
    int w = 0, h = 0;
    EXPECT_TRUE(quenda.H3d()->GetTextureSize(quenda.H3d()->LoadTextureFromFile("data/checker.png"), &w, &h));
    EXPECT_EQ(w, 64);
    const uint32_t path = quenda.P3D()->LoadP3DPath("data\\flight.p3d");
    // A path of a single point is valid and gives that point; starting from zero, a z of 3 can
    // only come from the packed file.
    Vector3 v{};
    quenda.P3D()->Interpolate(path, 0, &v);
    EXPECT_EQ(v.z, 3);
}

}  // namespace
