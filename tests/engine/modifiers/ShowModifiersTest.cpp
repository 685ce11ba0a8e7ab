// The geometry, Plane2D and scene-wide modifiers, applied to the resources
// of a loaded script.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "ScriptTest.h"
#include "modifiers/ObjectGeometryModifiers.h"
#include "modifiers/Plane2dModifiers.h"
#include "modifiers/SceneWideModifiers.h"
#include "quenda/Seams.h"
#include "resources/XGetSystemResource.h"
#include "resources/XObjectResource.h"
#include "resources/XResourceManagerClass.h"
#include "timeline/XEffect.h"
#include "timeline/XEffectManagerClass.h"

namespace {

// Shared script for these tests. The curve linear is an XWAVE_INPUT wave of amplitude 1, so the
// time handed to a modifier comes out as its blend factor: 0.5 lands halfway between start and end
// values. Effect e declares no resource or modifiers, which leaves index 0 free for the first one
// a test adds. The raw string keeps the backslashes in the file names as they are. Renaming an
// entry breaks the tests that look it up by name.
const char* const kScript = R"(<ZRK>
<Resources>
<Object><Name>obj</Name><FileName>data\sphere.obj</FileName></Object>
<Plane2D><Name>plane</Name><Width>40</Width><Height>20</Height><UpLeftCorner>10,10</UpLeftCorner></Plane2D>
<Texture><Name>a</Name><FileName>data\checker.png</FileName></Texture>
<Texture><Name>b</Name><FileName>data\stripes.png</FileName></Texture>
<Texture><Name>c</Name><FileName>data\dot.png</FileName></Texture>
<RenderTexture><Name>rt</Name><Width>8</Width><Height>8</Height></RenderTexture>
<Light><Name>lamp</Name></Light>
<System><Name>sys</Name></System>
<Atractor><Name>magnet</Name><Position>0, 0, 0</Position><DistanceFactor>1</DistanceFactor></Atractor>
</Resources>
<Curves>
<XWave><Name>linear</Name><Wave><Type>XWAVE_INPUT</Type><Operation>ADD</Operation><Amplitude>1</Amplitude></Wave></XWave>
<XWave><Name>c15</Name><Wave><Type>XWAVE_CONSTANT</Type><Operation>ADD</Operation><Amplitude>1.5</Amplitude></Wave></XWave>
</Curves>
<Effects><Effect><Name>e</Name></Effect><Effect><Name>inner</Name><Resource>lamp</Resource></Effect></Effects>
</ZRK>)";

// Fixture whose tests skip the timeline: they build one modifier from XML settings, call
// ModifyResource on a chosen resource at a chosen time, then compare the engine's call trace, its
// geometry or the saved XML. Since the call is direct, modifiers added earlier to the same effect
// do not take part.
class ShowModifiersTest : public ScriptTest {
protected:
    // The order matters: the base set-up comes first, the sample data is linked before the script
    // that names those files is loaded, and the effect can be looked up only once the script has
    // declared it.
    void SetUp() override {
        ScriptTest::SetUp();
        linkSampleData();
        loadScript(kScript);
        effect = XEffectManager::Instance().getEffect("e");
    }
    XResource* res(const char* name) { return resource(name); }
    // Adds the modifier to effect e rather than leaving it free-standing, so repeated calls in one
    // test pile up on that effect and their indexes follow the order of the calls.
    BaseModifier* modifier(const std::string& key, const std::string& settings) {
        return addModifier(effect, key, settings);
    }
    // The engine positions each copy was drawn at, from the call trace,
    // rounded to 1e-4 so that -0 and 1e-7 read as 0.
    std::vector<std::string> copies() const {
        // One pass pairs two kinds of trace line: a position line only updates the remembered
        // place, and a draw line emits it. A position that is never followed by a draw therefore
        // leaves no entry, and two draws after one position give the same entry twice.
        std::vector<std::string> out;
        std::string last;
        for (const std::string& line : quenda::seams::traceLines()) {
            if (line.rfind("CXO3d.SetObjectPosition(", 0) == 0) {
                float h, x, y, z;
                std::sscanf(line.c_str(), "CXO3d.SetObjectPosition(%f, %f, %f, %f)", &h, &x, &y, &z);
                auto round = [](float v) {
                    const float r = std::round(v * 1e4f) / 1e4f;
                    // Negative zero compares equal to 0.0f, so this branch swaps it for plain
                    // zero; a stream would otherwise print "-0" and the string comparison would
                    // fail.
                    return r == 0.0f ? 0.0f : r;
                };
                std::ostringstream os;
                os << round(x) << ", " << round(y) << ", " << round(z);
                last = os.str();
            }
            // The order of the result is the order of drawing, which the vector comparisons in the
            // tests depend on.
            if (line.rfind("CXO3d.DrawAllObject(", 0) == 0) out.push_back(last);
        }
        return out;
    }
    XEffect* effect = nullptr;
};

// Checks the exact places and drawing order of each clone type at time 1, where the linear curve
// gives the full MatrixDistance. The matrix puts copies at -3 and 3 and none at the origin. The
// star runs along x from -2 to 2, again without the centre. The circle puts four copies at radius
// 2 in the xz plane, and its counts of 0 and -3 still give one copy each, at distance 1 on y and
// z. The lower-case type name matches no arrangement, so nothing is drawn.
TEST_F(ShowModifiersTest, TheCloneArrangements) {
    const struct {
        const char* settings;
        std::vector<std::string> copies;
    } cases[] = {
        {"<MatrixNumber>2,1,1</MatrixNumber><MatrixDistance>3,5,7</MatrixDistance><CloneType>MATRIX3D_TYPE</CloneType>",
         {"-3, 0, 0", "3, 0, 0"}},
        {"<MatrixNumber>4,0,0</MatrixNumber><MatrixDistance>1,1,1</MatrixDistance><CloneType>STAR_TYPE</CloneType>",
         {"-2, 0, 0", "-1, 0, 0", "1, 0, 0", "2, 0, 0"}},
        {"<MatrixNumber>4,0,-3</MatrixNumber><MatrixDistance>2,1,1</MatrixDistance><CloneType>CIRCLE_TYPE</CloneType>",
         {"0, 0, 2", "2, 0, 0", "0, 0, -2", "-2, 0, 0", "0, 1, 0", "0, 0, 1"}},
        {"<MatrixNumber>3,3,3</MatrixNumber><MatrixDistance>2,2,2</MatrixDistance><CloneType>matrix3d_type</CloneType>",
         {}},
    };
    for (const auto& c : cases) {
        BaseModifier* m = modifier("LinkToCloneObject", std::string(c.settings) + "<Curve>linear</Curve>");
        quenda::seams::enableTrace(true);
        // Each case must start from an empty trace, because copies() reads all recorded lines and
        // would count the draws of the case before.
        quenda::seams::clearTrace();
        m->ModifyResource(res("obj"), 1);
        EXPECT_EQ(copies(), c.copies) << c.settings;
        quenda::seams::enableTrace(false);
    }
}

// Three positions per axis, -2, 0 and 2, make 27 places; leaving out the centre gives 26.
TEST_F(ShowModifiersTest, AMatrixOfThreeCubedHas26CopiesAndEndsAtTheOrigin) {
    BaseModifier* m = modifier("LinkToCloneObject", "<MatrixNumber>3,3,3</MatrixNumber><MatrixDistance>2,2,2</MatrixDistance>"
                                                    "<CloneType>MATRIX3D_TYPE</CloneType><Curve>linear</Curve>");
    quenda::seams::enableTrace(true);
    m->ModifyResource(res("obj"), 1);
    const std::vector<std::string> drawn = copies();
    EXPECT_EQ(drawn.size(), 26u);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "0, 0, 0"), 0);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "-2, 2, 0"), 1);
    // The engine and the resource object hold separate positions. After the last copy the engine's
    // placement is back at the origin, while the resource still stores the corner reached last,
    // with x = 2. Code that reads the position after this modifier has to know which of the two it
    // is asking.
    Vector3 place{};
    quenda.O3d()->GetObjectPlacement(res("obj")->getQuendaHandle(), &place, nullptr);
    EXPECT_EQ(place.x, 0);
    EXPECT_EQ(dynamic_cast<XObjectResource*>(res("obj"))->getPosition().x, 2) << "the last copy's, stored";
    // Drops the 26 copies drawn at time 1, so that the loop below sees only those drawn at time 0.
    quenda::seams::clearTrace();
    m->ModifyResource(res("obj"), 0);
    for (const std::string& at : copies()) EXPECT_EQ(at, "0, 0, 0") << "the spacing starts at 0";
}

// Pins how many copies CIRCLE_TYPE draws for ordinary, negative and huge counts. An axis with a
// count of zero or less still contributes one copy, so -5,-1,0 gives 3. A ring can hold one more
// than asked: 10 gives 11 on the ring plus 2 for the other axes, 13 in all. The count of 100000000
// stops at 4096 on the ring, plus the same 2, so a bad script cannot stall a frame.
TEST_F(ShowModifiersTest, RingsAreBounded) {
    const struct {
        const char* number;
        size_t copies;
    } cases[] = {{"10,0,0", 13}, {"64,0,0", 67}, {"-5,-1,0", 3}, {"100000000,0,0", 4098}};
    for (const auto& c : cases) {
        BaseModifier* m = modifier("LinkToCloneObject", std::string("<MatrixNumber>") + c.number +
                                                            "</MatrixNumber><MatrixDistance>1,1,1</MatrixDistance>"
                                                            "<CloneType>CIRCLE_TYPE</CloneType>");
        quenda::seams::enableTrace(true);
        quenda::seams::clearTrace();
        m->ModifyResource(res("obj"), 1);
        EXPECT_EQ(copies().size(), c.copies) << c.number;
        quenda::seams::enableTrace(false);
    }
}

// Checks both ends of the blend: at time 0 the clone has the loaded shape, at time 1 its first
// corner sits on a target recomputed here from the same random sequence.
TEST_F(ShowModifiersTest, TheExplosionBlendsEveryCornerToItsTarget) {
    // The seed is set before the modifier is built and run, so that the targets it draws can be
    // replayed from the same seed further down.
    quenda.Mth()->SetRndSeed(7);
    auto* m = dynamic_cast<ObjectXplodeModifier*>(modifier("LinkToObjXplode", "<Dispersion>1</Dispersion><Curve>linear</Curve>"));
    auto* object = dynamic_cast<XObjectResource*>(res("obj"));
    // Counted on the loaded object before the modifier runs, as the reference for the clone's
    // size.
    const uint32_t loadedFaces = quenda.O3d()->GetNumberOfFaces(object->getObjectHandle());
    m->ModifyResource(object, 0);
    ASSERT_TRUE(m->isPrepared());
    const uint32_t clone = object->getCloneHandle();
    // Faces of the loaded object may share vertices, but pieces that fly apart cannot. The clone
    // therefore needs three vertices per face, plus three more: 100 faces would give 303.
    EXPECT_EQ(quenda.O3d()->GetNumberVertex(clone), loadedFaces * 3 + 3) << "every face has its own corners";
    const OVertex* v = quenda.O3d()->GetVertexPointer(clone);
    const OVertex* loaded = quenda.O3d()->GetVertexPointer(object->getObjectHandle());
    const OFace* loadedFace = quenda.O3d()->GetFacesPointer(object->getObjectHandle());
    // Vertex 4 of the clone is corner 1 of face 1, as 1 * 3 + 1 = 4. On the loaded object the same
    // corner is reached through that face's index list.
    EXPECT_EQ(v[4].y, loaded[loadedFace[1].v[1]].y) << "at 0 the clone shows the loaded shape";

    // The targets: (dx, dy, -dz) of the face plus 1 to 3 on each axis.
    CXMth replay;
    // A separate generator with the same seed repeats the modifier's draws. Each Rnd call advances
    // the sequence, so the five draws must stay in this order: two angles, then the x, y and z
    // offsets. An extra or swapped draw in the modifier makes the expected values below differ.
    replay.SetRndSeed(7);
    const uint32_t a = replay.Rnd() % 512, b = replay.Rnd() % 256;
    const float dx = replay.GetCosinus(a) * replay.GetCosinus(b), dy = replay.GetSinus(a) * replay.GetCosinus(b);
    const float dz = replay.GetSinus(a);
    const float jx = static_cast<float>(replay.Rnd() % 3 + 1), jy = static_cast<float>(replay.Rnd() % 3 + 1);
    const float jz = static_cast<float>(replay.Rnd() % 3 + 1);
    object->draw();
    m->ModifyResource(object, 1);
    // The vertex pointer is fetched again through the handle in use after the draw, instead of
    // relying on the one taken before it.
    v = quenda.O3d()->GetVertexPointer(object->getQuendaHandle());
    EXPECT_FLOAT_EQ(v[0].x, dx + jx);
    EXPECT_FLOAT_EQ(v[0].y, dy + jy);
    EXPECT_FLOAT_EQ(v[0].z, jz - dz);
    // The deformed mesh must be a different engine object from the loaded one, or the explosion
    // would destroy the shape it starts from.
    EXPECT_NE(object->getObjectHandle(), object->getQuendaHandle());
}

// Splitting the faces has to happen for each new clone, not once per modifier. A modifier that
// only remembered having prepared before would treat the second clone as ready and find too few
// vertices in it.
TEST_F(ShowModifiersTest, TheExplosionFollowsANewClone) {
    BaseModifier* m = modifier("LinkToObjXplode", "<Dispersion>5</Dispersion><Curve>linear</Curve>");
    auto* object = dynamic_cast<XObjectResource*>(res("obj"));
    m->ModifyResource(object, 0.5f);
    object->draw();
    // Resetting after a draw makes the next ModifyResource work on a fresh clone, which is the
    // case under test.
    object->resetResource();
    m->ModifyResource(object, 0.5f);
    const uint32_t clone = object->getQuendaHandle();
    EXPECT_EQ(quenda.O3d()->GetNumberVertex(clone), quenda.O3d()->GetNumberOfFaces(clone) * 3 + 3)
        << "the new clone was prepared too";
    m->ModifyResource(res("plane"), 1);  // not an object: nothing
}

// Checks the pull formula on single vertices first, then its effect on a whole object.
TEST_F(ShowModifiersTest, TheAttractorPullsEachFrame) {
    auto* m = dynamic_cast<VertexObjectAtractorModifier*>(
        modifier("LinkVertexObjToAtractor", "<Atractor>magnet</Atractor><ValueStart>5</ValueStart><ValueEnd>5</ValueEnd>"));
    ASSERT_NE(m, nullptr);
    m->ModifyResource(res("obj"), 0);  // binds the engine
    OVertex p{10, 0, 0};
    const OVertex n{0, 1, 0};
    // The magnet sits at the origin with DistanceFactor 1, so the distance is 10 and the step is 5
    // * 1 / 100 = 0.05 of the way: 10 - 0.05 * 10 = 9.5. The pull weakens with the square of the
    // distance.
    m->calculateNewPosition(&p, &n, 5);
    EXPECT_FLOAT_EQ(p.x, 9.5f) << "s DF / m^2 = 5 / 100 of the way";
    OVertex close{0.5f, 0, 0};
    m->calculateNewPosition(&close, &n, 5);
    EXPECT_EQ(close.x, 0.5f) << "within 1 of the attractor: not moved";
    // A strength of 0 must leave the vertex exactly where it was, hence the exact comparison.
    OVertex still{10, 0, 0};
    m->calculateNewPosition(&still, &n, 0);
    EXPECT_EQ(still.x, 10);

    auto* object = dynamic_cast<XObjectResource*>(res("obj"));
    object->draw();
    // The call near the top of this test already modified the object, so it is reset before the
    // pull is measured.
    object->resetResource();
    // Copied by value, so the later comparison with the loaded object would reveal a change made
    // to it in between.
    const OVertex before = quenda.O3d()->GetVertexPointer(object->getObjectHandle())[5];
    m->ModifyResource(object, 0);
    m->ModifyResource(object, 0);
    const OVertex after = quenda.O3d()->GetVertexPointer(object->getQuendaHandle())[5];
    // The magnet is at the origin, so a vertex's length is its distance from the magnet and a
    // smaller one means it was pulled in.
    EXPECT_LT(std::hypot(after.x, after.y, after.z), std::hypot(before.x, before.y, before.z));
    EXPECT_EQ(quenda.O3d()->GetVertexPointer(object->getObjectHandle())[5].x, before.x) << "the loaded shape stays";
    EXPECT_NE(saved(m).find("\t\t\t\t<Atractor>magnet</Atractor>\n\t\t\t\t<ValueStart>5</ValueStart>"), std::string::npos);
}

// Follows each plane transform from its settings to the engine call. At 0.5 the position between
// 0,0 and 100,50 is 50, 25, and the scale between 1,1 and 3,2 is 2, 1.5.
TEST_F(ShowModifiersTest, Plane2dTransformsReachTheEngineWithTheirFlags) {
    quenda::seams::enableTrace(true);
    const std::string h = std::to_string(res("plane")->getQuendaHandle());
    modifier("LinkToPlane2dPosition", "<PosStart>0,0</PosStart><PosEnd>100,50</PosEnd><Curve>linear</Curve>")
        ->ModifyResource(res("plane"), 0.5f);
    // The angle reaches the engine as an unsigned whole number: 45.9 is cut to 45, -0.5 to 0, and
    // -1 wraps to 4294967295, which is 2^32 - 1.
    for (const char* end : {"45.9", "-0.5", "-1"}) {
        modifier("LinkToPlane2dRotation", std::string("<ValueStart>0</ValueStart><ValueEnd>") + end +
                                              "</ValueEnd><Curve>linear</Curve>")
            ->ModifyResource(res("plane"), 1);
    }
    modifier("LinkToPlane2dScale", "<PosStart>1,1</PosStart><PosEnd>3,2</PosEnd><Curve>linear</Curve>")
        ->ModifyResource(res("plane"), 0.5f);
    res("plane")->draw();
    // The second draw shows that the three flags last for one draw only: the first passes 1, 1, 1
    // and the next 0, 0, 0. A transform has to be applied again before each draw that should use
    // it.
    res("plane")->draw();
    const std::vector<std::string> expected = {
        "CXGfx.MovePlane2d(" + h + ", 50, 25)",       "CXGfx.RotatePlane2d(" + h + ", 45)",
        "CXGfx.RotatePlane2d(" + h + ", 0)",          "CXGfx.RotatePlane2d(" + h + ", 4294967295)",
        "CXGfx.ScalePlane2d(" + h + ", 2, 1.5)",      "CXGfx.DrawPlane2d(" + h + ", 1, 1, 1)",
        "CXGfx.DrawPlane2d(" + h + ", 0, 0, 0)",
    };
    EXPECT_EQ(traced("CXGfx."), expected);
    modifier("LinkToPlane2dPosition", "<PosEnd>1,1</PosEnd>")->ModifyResource(res("obj"), 1);  // nothing
}

// Start and end are equal, so the time has no influence. Only the x value 3 is used, as the offset
// on both axes; the 7 shows that y is ignored.
TEST_F(ShowModifiersTest, TheGlowDrawsFourDiagonalCopiesAdditively) {
    quenda::seams::enableTrace(true);
    const std::string h = std::to_string(res("plane")->getQuendaHandle());
    BaseModifier* glow = modifier("LinkToPlane2dGlow", "<PosStart>3,7</PosStart><PosEnd>3,7</PosEnd>");
    // The glow issues its own draw calls, so its place before or after the resource's normal draw
    // matters.
    EXPECT_EQ(glow->getApplyMode(), POST_MODIFIER);
    glow->ModifyResource(res("plane"), 0.5f);
    std::vector<std::string> expected = {"CXH3d.SetAlphaType(2)"};
    for (const char* offset : {"-3, -3", "-3, 3", "3, -3", "3, 3"}) {
        expected.push_back("CXGfx.MovePlane2d(" + h + ", " + offset + ")");
        // Only the first flag is set, because each copy is moved but neither rotated nor scaled.
        expected.push_back("CXGfx.DrawPlane2d(" + h + ", 1, 0, 0)");
    }
    // The alpha type must go back to 1 after the copies, or later drawing would inherit the type
    // set for the glow.
    expected.push_back("CXH3d.SetAlphaType(1)");
    std::vector<std::string> calls;
    // Alpha and plane calls come from different engine classes. Filtering the full trace in one
    // pass keeps their relative order, which is what puts the four draws between the two alpha
    // changes.
    for (const std::string& line : quenda::seams::traceLines()) {
        if (line.find("Plane2d(") != std::string::npos || line.find("SetAlphaType") != std::string::npos) calls.push_back(line);
    }
    EXPECT_EQ(calls, expected);
}

// The step is value / planes, and copies run from 1 + step while the scale stays below the value.
// For 2 and 10 the step is 0.2, giving 1.2 to 1.8. For 3 and 4 it is 0.75, giving 1.75 and 2.5, as
// 3.25 is too large. Planes is thus not the number of copies. A value of 1 leaves no room for a
// copy, and 0 planes draws none.
TEST_F(ShowModifiersTest, RadialBlurCopiesGrowAndAreBounded) {
    const struct {
        const char* v;
        const char* planes;
        std::vector<std::string> scales;
    } cases[] = {
        {"2", "10", {"1.2, 1.2", "1.4, 1.4", "1.6, 1.6", "1.8, 1.8"}},
        {"2", "5", {"1.4, 1.4", "1.8, 1.8"}},
        {"3", "4", {"1.75, 1.75", "2.5, 2.5"}},
        {"1", "7", {}},
        {"2", "0", {}},
    };
    for (const auto& c : cases) {
        BaseModifier* m = modifier("LinkToPlane2dRadialBlur", std::string("<ValueStart>") + c.v + "</ValueStart><ValueEnd>" +
                                                                  c.v + "</ValueEnd><Planes>" + c.planes + "</Planes>");
        quenda::seams::enableTrace(true);
        quenda::seams::clearTrace();
        m->ModifyResource(res("plane"), 0.5f);
        std::vector<std::string> scales;
        // Cuts out the text between the handle and the closing bracket: the start skips the two
        // characters of the separator, and the length drops those two and the bracket.
        for (const std::string& line : traced("CXGfx.ScalePlane2d(")) scales.push_back(line.substr(line.find(", ") + 2, line.size() - line.find(", ") - 3));
        EXPECT_EQ(scales, c.scales) << c.v << " / " << c.planes;
        EXPECT_EQ(traced("CXGfx.DrawPlane2d(").size(), c.scales.size());
        quenda::seams::enableTrace(false);
    }
    // A negative count makes the step -2/3, so the scale would move away from 2 and never reach
    // it.
    BaseModifier* endless = modifier("LinkToPlane2dRadialBlur", "<ValueStart>2</ValueStart><ValueEnd>2</ValueEnd><Planes>-3</Planes>");
    // Here the step is 2e-12, too small to change a float of 1, so the scale would stand still.
    BaseModifier* tiny = modifier("LinkToPlane2dRadialBlur", "<ValueStart>2</ValueStart><ValueEnd>2</ValueEnd><Planes>1e12</Planes>");
    quenda::seams::enableTrace(true);
    quenda::seams::clearTrace();
    endless->ModifyResource(res("plane"), 0);
    tiny->ModifyResource(res("plane"), 0);
    // Both modifiers draw into one trace, hence twice the limit. Without kMaxCopies neither loop
    // would end.
    EXPECT_LE(traced("CXGfx.DrawPlane2d(").size(), 2u * Plane2dRadialBlurModifier::kMaxCopies);
    EXPECT_NE(saved(endless).find("<ValueEnd>2</ValueEnd>\n\t\t\t\t<Planes>-3</Planes>\n\t\t\t\t<Curve>"), std::string::npos);
}

// The blended value is cut to a whole number and then reduced to its low byte: 127.5 gives 127,
// 255.9 gives 255, 256 wraps to 0 and -1 to 255. Values outside 0 to 255 wrap instead of being
// clamped.
TEST_F(ShowModifiersTest, GlobalAlphaKeepsTheLowEightBits) {
    auto* system = dynamic_cast<XGetSystemResource*>(res("sys"));
    const struct {
        const char* start;
        const char* end;
        float t;
        int alpha;
    } cases[] = {{"0", "255", 0.5f, 127}, {"255.9", "0", 0, 255}, {"256", "0", 0, 0}, {"-1", "0", 0, 255}};
    for (const auto& c : cases) {
        modifier("LinkToGlobalAlpha", std::string("<ValueStart>") + c.start + "</ValueStart><ValueEnd>" + c.end +
                                          "</ValueEnd><Curve>linear</Curve>")
            ->ModifyResource(system, c.t);
        EXPECT_EQ(system->getGlobalAlpha(), c.alpha) << c.start;
    }
    quenda::seams::enableTrace(true);
    // The modifier leaves the alpha in the resource, and drawing the resource passes it to the
    // engine. The 255 expected here is what the last case left behind.
    system->draw();
    EXPECT_EQ(traced("CXH3d.SetGlobalAlpha"), std::vector<std::string>{"CXH3d.SetGlobalAlpha(255)"});
    modifier("LinkToGlobalAlpha", "<ValueStart>9</ValueStart>")->ModifyResource(res("plane"), 0);  // nothing
}

TEST_F(ShowModifiersTest, ScratchingPlaysItsOrderOverTheInterval) {
    BaseModifier* m = modifier("LinkToScratching",
                               "<Textures><T>a</T><T>b</T><T>c</T></Textures><Order><I>2</I><I>0</I><I>1</I></Order>"
                               "<Operation>TEXMOD_ALPHATEXT</Operation><Material>0</Material><Curve>linear</Curve>");
    const std::string plane = std::to_string(res("plane")->getQuendaHandle());
    auto texture = [this](const char* name) { return std::to_string(res(name)->getQuendaHandle()); };
    quenda::seams::enableTrace(true);
    for (float t : {0.0f, 0.3f, 0.34f, 0.66f, 0.67f, 1.5f}) m->ModifyResource(res("plane"), t);
    const std::vector<std::string> expected = {
        "CXGfx.SetMaterialPlane2d(" + plane + ", " + texture("c") + ", 8)",
        "CXGfx.SetMaterialPlane2d(" + plane + ", " + texture("c") + ", 8)",
        "CXGfx.SetMaterialPlane2d(" + plane + ", " + texture("a") + ", 8)",
        "CXGfx.SetMaterialPlane2d(" + plane + ", " + texture("a") + ", 8)",
        "CXGfx.SetMaterialPlane2d(" + plane + ", " + texture("b") + ", 8)",
        "CXGfx.SetMaterialPlane2d(" + plane + ", " + texture("a") + ", 8)",  // 4.5: entry 4 mod 3
    };
    EXPECT_EQ(traced("CXGfx.SetMaterialPlane2d"), expected);
}

// Saving must give XML that loads back to the same state. The unknown texture keeps an empty slot,
// because dropping it would shift the later textures and make the order indexes point at the wrong
// ones. The index 1.9 is stored as 1, and the list items are written under fixed tag names.
TEST_F(ShowModifiersTest, ScratchingIsWrittenAsItIsRead) {
    const std::string settings =
        "<Textures><T>a</T><T>nothing</T><T>rt</T></Textures><Order><I>1.9</I><I>0</I><I>2</I></Order>"
        "<Operation>TEXMOD_MODULATE</Operation><Material>3</Material><Curve>linear</Curve>";
    // Capture has to start before the modifier is built, since the warning about the unknown name
    // is issued while the settings are read.
    testing::internal::CaptureStderr();
    auto* m = dynamic_cast<ScratchingModifier*>(modifier("LinkToScratching", settings));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"nothing\""), std::string::npos);
    const std::string written = saved(m);
    EXPECT_EQ(written,
              "\t\t\t<LinkToScratching>\n\t\t\t\t<Textures>\n\t\t\t\t\t<Texture>a</Texture>\n"
              "\t\t\t\t\t<Texture></Texture>\n\t\t\t\t\t<Texture>rt</Texture>\n\t\t\t\t</Textures>\n"
              "\t\t\t\t<Order>\n\t\t\t\t\t<Index>1</Index>\n\t\t\t\t\t<Index>0</Index>\n"
              "\t\t\t\t\t<Index>2</Index>\n\t\t\t\t</Order>\n\t\t\t\t<Operation>TEXMOD_MODULATE</Operation>\n"
              "\t\t\t\t<Material>3</Material>\n\t\t\t\t<Curve>linear</Curve>\n\t\t\t</LinkToScratching>\n");
    BaseModifier* again = effect->addModifierFromXml("LinkToScratching", written.c_str());
    EXPECT_EQ(saved(again), written);
    // Index 0 is m, the first modifier added to e; the copy made above came second. Reading
    // settings into an existing modifier must replace its lists, or the order would grow to 6
    // entries.
    effect->modifyModifierFromXml(0, "LinkToScratching", written.c_str());
    EXPECT_EQ(m->getOrder().size(), 3u) << "read again, not added";

    quenda::seams::enableTrace(true);
    m->ModifyResource(res("obj"), 0.0f);   // order 1: the texture that matched nothing
    m->ModifyResource(res("lamp"), 0.9f);  // not an object or plane
    EXPECT_TRUE(quenda::seams::traceLines().empty());
    m->ModifyResource(res("obj"), 0.9f);   // order 2: the render texture's image
    // A render texture's own handle is not what a material takes. The engine is asked for the
    // image behind it, and that handle is expected in the call, along with material 3 from the
    // settings.
    const std::string image = std::to_string(quenda.H3d()->GetRenderTextureHandle(res("rt")->getQuendaHandle()));
    EXPECT_EQ(traced("CXO3d.SetMaterialTextured"),
              std::vector<std::string>{"CXO3d.SetMaterialTextured(" + std::to_string(res("obj")->getQuendaHandle()) +
                                       ", 3, 1024, " + image + ", 0, 0)"});
}

// Effect names are resolved while the script is read, so host can refer only to effects already
// known. The name inner comes from the fixture's script and resolves; later is declared after host
// and is reported. Unlike the texture list, unresolved names here are dropped without leaving a
// slot.
TEST_F(ShowModifiersTest, EffectsDrawnIntoATextureMustBeDeclaredBefore) {
    testing::internal::CaptureStderr();
    // Loaded on top of the fixture's script: rt, lamp and inner are declared only there. The extra
    // Wrap element shows that the list is found when nested deeper, and the saved form leaves it
    // out.
    loadScript("<ZRK><Resources><Texture><Name>flat</Name><FileName>data\\dot.png</FileName></Texture></Resources>"
               "<Effects><Effect><Name>host</Name><Resource>rt</Resource><Modifiers><LinkEffectsToRTT><Wrap><Effects>"
               "<E>inner</E><E>later</E><E>nobody</E></Effects></Wrap></LinkEffectsToRTT></Modifiers></Effect>"
               "<Effect><Name>later</Name><Resource>lamp</Resource></Effect></Effects></ZRK>");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"later\""), std::string::npos);
    XEffect* host = XEffectManager::Instance().getEffect("host");
    auto* m = dynamic_cast<EffectToRTTModifier*>(host->getModifier(0));
    ASSERT_NE(m, nullptr);
    // Stops the test unless exactly one effect was kept, since the next line indexes the list.
    ASSERT_EQ(m->getEffects().size(), 1u);
    EXPECT_EQ(m->getEffects()[0]->getName(), "inner");
    EXPECT_EQ(saved(m), "\t\t\t<LinkEffectsToRTT>\n\t\t\t\t<Effects>\n\t\t\t\t\t<Effect>inner</Effect>\n"
                        "\t\t\t\t</Effects>\n\t\t\t</LinkEffectsToRTT>\n");
    quenda::seams::enableTrace(true);
    m->ModifyResource(res("flat"), 0);  // a texture is no render texture
    EXPECT_TRUE(quenda::seams::traceLines().empty());
}

}  // namespace
