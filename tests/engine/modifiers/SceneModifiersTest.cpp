// The camera, object transform and object look modifiers, each applied to
// a resource of a loaded script.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "ScriptTest.h"
#include "modifiers/ObjectLookModifiers.h"
#include "modifiers/ObjectTransformModifiers.h"
#include "quenda/Seams.h"
#include "resources/XCameraResource.h"
#include "resources/XObjectResource.h"
#include "resources/XResourceManagerClass.h"
#include "timeline/XEffect.h"
#include "timeline/XEffectManagerClass.h"

namespace {

// A script with a camera, a box-like object, a plane-less texture, a render
// texture, a light and a path from (0,0,0) to (100,0,0); curves "linear"
// (s = t) and "c03", "c05", "c07" (constant 0.3, 0.5, 0.7).
const char* const kResources = R"(
<Resources>
<Camera><Name>cam</Name></Camera>
<Object><Name>obj</Name><FileName>data\sphere.obj</FileName></Object>
<Texture><Name>tex</Name><FileName>data\checker.png</FileName></Texture>
<Texture><Name>tex2</Name><FileName>data\stripes.png</FileName></Texture>
<RenderTexture><Name>rt</Name><Width>8</Width><Height>8</Height></RenderTexture>
<Light><Name>lamp</Name><Sphere><Position>0,0,0</Position><Radius>5</Radius></Sphere></Light>
<Path><Name>line</Name><FileName>line.p3d</FileName></Path>
</Resources>
<Curves>
<XWave><Name>linear</Name><Wave><Type>XWAVE_INPUT</Type><Operation>ADD</Operation><Amplitude>1</Amplitude></Wave></XWave>
<XWave><Name>c03</Name><Wave><Type>XWAVE_CONSTANT</Type><Operation>ADD</Operation><Amplitude>0.3</Amplitude></Wave></XWave>
<XWave><Name>c05</Name><Wave><Type>XWAVE_CONSTANT</Type><Operation>ADD</Operation><Amplitude>0.5</Amplitude></Wave></XWave>
<XWave><Name>c07</Name><Wave><Type>XWAVE_CONSTANT</Type><Operation>ADD</Operation><Amplitude>0.7</Amplitude></Wave></XWave>
</Curves>)";

// The tests add modifiers to an effect that starts out empty and call ModifyResource themselves,
// with the time as the second argument. No timeline runs, so a result depends on nothing but the
// settings, the curve and that time.
class SceneModifiersTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        linkSampleData();
        // The sample data and the path file must be in place before the script is loaded, as the
        // resources in it name those files. The effect can be looked up only after that.
        dir.write("line.p3d", "0 0 0\n100 0 0\n");
        loadScript(std::string("<ZRK>") + kResources + "<Effects><Effect><Name>e</Name></Effect></Effects></ZRK>");
        effect = XEffectManager::Instance().getEffect("e");
    }
    XResource* res(const char* name) { return resource(name); }
    BaseModifier* modifier(const std::string& key, const std::string& settings) {
        return addModifier(effect, key, settings);
    }
    // Looked up by name at each call, so the tests read the same resource the modifiers write to.
    XCameraResource& camera() { return *dynamic_cast<XCameraResource*>(res("cam")); }
    XObjectResource& object() { return *dynamic_cast<XObjectResource*>(res("obj")); }
    XEffect* effect = nullptr;
};

TEST_F(SceneModifiersTest, CameraModifiersWriteTheCamerasFields) {
    // With the curve "linear" the result is start + (end - start) * time: 60 + 30 * 0.5 = 75. The
    // next one gives 10 + 10 * 0.1 = 11.
    modifier("LinkToHFov", "<ValueStart>60</ValueStart><ValueEnd>90</ValueEnd><Curve>linear</Curve>")
        ->ModifyResource(&camera(), 0.5f);
    modifier("LinkToVFov", "<ValueStart>10</ValueStart><ValueEnd>20</ValueEnd><Curve>linear</Curve>")
        ->ModifyResource(&camera(), 0.1f);
    modifier("LinkToCameraPosition", "<PosStart>0,0,0</PosStart><PosEnd>10,0,0</PosEnd><Curve>linear</Curve>")
        ->ModifyResource(&camera(), 0.25f);
    // The components are blended separately: y goes from 2 to 4 and is 3 halfway, z goes from 0 to
    // 8 and is 4.
    modifier("LinkToLookAt", "<PosStart>0,2,0</PosStart><PosEnd>0,4,8</PosEnd><Curve>linear</Curve>")
        ->ModifyResource(&camera(), 0.5f);
    EXPECT_FLOAT_EQ(camera().hFov, 75);
    EXPECT_FLOAT_EQ(camera().vFov, 11);
    EXPECT_FLOAT_EQ(camera().position.x, 2.5f);
    EXPECT_FLOAT_EQ(camera().lookAt.y, 3);
    EXPECT_FLOAT_EQ(camera().lookAt.z, 4);
}

TEST_F(SceneModifiersTest, CameraPathModifiersAskThePathForTheInterpolatedParameter) {
    // The values are positions along the path and not coordinates. Halfway from 0 to 0.5 is 0.25,
    // and a quarter of a path 100 long is x = 25. The second modifier runs backwards from 1 to 0
    // and stands at 0.5, so x = 50.
    modifier("LinkToCameraPathPos", "<Path>line</Path><ValueStart>0</ValueStart><ValueEnd>0.5</ValueEnd><Curve>linear</Curve>")
        ->ModifyResource(&camera(), 0.5f);
    modifier("LinkToCameraPathLookAt", "<Path>line</Path><ValueStart>1</ValueStart><ValueEnd>0</ValueEnd><Curve>linear</Curve>")
        ->ModifyResource(&camera(), 0.5f);
    EXPECT_NEAR(camera().position.x, 25, 1e-4);
    EXPECT_NEAR(camera().lookAt.x, 50, 1e-4);
}

TEST_F(SceneModifiersTest, CameraModifiersLeaveOtherResourcesAlone) {
    const Vector3 before = object().getPosition();
    for (const char* key : {"LinkToHFov", "LinkToVFov", "LinkToLookAt", "LinkToCameraPosition", "LinkToCameraPathPos",
                            "LinkToCameraPathLookAt"}) {
        // One text serves all six kinds, as a modifier passes over settings that are not its own.
        // Given an object in place of a camera, it must return without a change.
        modifier(key, "<ValueEnd>9</ValueEnd><PosEnd>9,9,9</PosEnd><Path>line</Path>")->ModifyResource(&object(), 1);
    }
    EXPECT_EQ(object().getPosition().x, before.x);
}

TEST_F(SceneModifiersTest, CameraModifiersAreWrittenInTheirForms) {
    const std::string hfov = saved(modifier("LinkToHFov", "<ValueStart>60</ValueStart><ValueEnd>90.5</ValueEnd><Curve>c03</Curve>"));
    EXPECT_EQ(hfov, "\t\t\t<LinkToHFov>\n\t\t\t\t<ValueStart>60</ValueStart>\n\t\t\t\t<ValueEnd>90.5</ValueEnd>\n"
                    "\t\t\t\t<Curve>c03</Curve>\n\t\t\t</LinkToHFov>\n");
    const std::string position =
        saved(modifier("LinkToCameraPosition", "<PosStart>1,2,3</PosStart><PosEnd>4,5,6</PosEnd>"));
    // The two position modifiers write their vectors differently: this one with spaces and a
    // trailing blank, LinkToLookAt below with bare commas. Saved scripts depend on both forms.
    EXPECT_NE(position.find("<PosStart>1, 2, 3 </PosStart>"), std::string::npos) << position;
    // A curve that is not 0 at 0 and 1 at 1 does not change what is written.
    const std::string lookAt = saved(modifier("LinkToLookAt", "<PosStart>1,2,3</PosStart><PosEnd>4,5,6</PosEnd><Curve>c07</Curve>"));
    EXPECT_NE(lookAt.find("<PosStart>1,2,3</PosStart>"), std::string::npos) << lookAt;
    EXPECT_NE(lookAt.find("<PosEnd>4,5,6</PosEnd>"), std::string::npos) << lookAt;
    const std::string path = saved(modifier("LinkToCameraPathPos", "<Path>line</Path>"));
    EXPECT_NE(path.find("\t\t\t\t<Path>line</Path>\n\t\t\t\t<ValueStart>0</ValueStart>"), std::string::npos) << path;
}

TEST_F(SceneModifiersTest, APathThatIsNotThereIsReportedAndWrittenEmpty) {
    // The report comes while the modifier is built from its settings, so the capture has to start
    // before that.
    testing::internal::CaptureStderr();
    BaseModifier* m = modifier("LinkToCameraPathPos", "<Path>nowhere</Path><ValueEnd>1</ValueEnd>");
    BaseModifier* o = modifier("LinkObjToPathPos", "<Path>nowhere</Path><ValueEnd>1</ValueEnd>");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("LinkToCameraPathPos: the Path \"nowhere\" names no resource"),
              std::string::npos);
    // A value the path could not give, so that the check shows the position was left alone and not
    // set to 0.
    camera().position = Vector3{7, 7, 7};
    m->ModifyResource(&camera(), 1);
    o->ModifyResource(&object(), 1);
    EXPECT_EQ(camera().position.x, 7);
    EXPECT_EQ(object().getPosition().x, 0);
    EXPECT_NE(saved(m).find("<Path></Path>"), std::string::npos);
}

TEST_F(SceneModifiersTest, TheObjectMovesAndTurns) {
    modifier("LinkToObjPosition", "<PosStart>0,0,0</PosStart><PosEnd>10,0,-5</PosEnd><Curve>linear</Curve>")
        ->ModifyResource(&object(), 0.5f);
    EXPECT_FLOAT_EQ(object().getPosition().x, 5);
    EXPECT_FLOAT_EQ(object().getPosition().z, -2.5f);
    Vector3 place{}, angles{};
    // Asks the engine itself, since a modifier that changed just the resource's own fields would
    // not move what is drawn.
    quenda.O3d()->GetObjectPlacement(object().getQuendaHandle(), &place, &angles);
    EXPECT_FLOAT_EQ(place.z, -2.5f);
    modifier("LinkToRotation", "<PosStart>0,0,0</PosStart><PosEnd>256,0,0</PosEnd><Curve>linear</Curve>")
        ->ModifyResource(&object(), 1);
    quenda.O3d()->GetObjectPlacement(object().getQuendaHandle(), nullptr, &angles);
    // 256 units are half a turn. The angle goes straight to the engine, while the resource keeps
    // the rotation it had.
    EXPECT_FLOAT_EQ(angles.x, 256);
    EXPECT_EQ(object().getRotation().x, 0) << "the stored rotation stays";
    const Vector3 cameraBefore = camera().position;
    modifier("LinkToObjPosition", "<PosEnd>10,10,10</PosEnd>")->ModifyResource(&camera(), 1);
    EXPECT_EQ(camera().position.x, cameraBefore.x);
}

TEST_F(SceneModifiersTest, TheAnimationFrameIsTheWholePartAndTheFraction) {
    quenda::seams::enableTrace(true);
    const std::string h = std::to_string(object().getQuendaHandle());
    // 10 + 10 * 0.25 = 12.5, which is passed on as frame 12 and fraction 0.5.
    modifier("LinkToObjAnimation", "<KeyStart>10</KeyStart><KeyEnd>20</KeyEnd><Curve>linear</Curve>")
        ->ModifyResource(&object(), 0.25f);
    // -1.5 is split towards zero into -1 and -0.5. The frame is an unsigned 32-bit number in the
    // call, so -1 appears as 4294967295.
    modifier("LinkToObjAnimation", "<KeyStart>0</KeyStart><KeyEnd>-1.5</KeyEnd><Curve>linear</Curve>")
        ->ModifyResource(&object(), 1);
    EXPECT_EQ(traced("CXO3d.SetActualFrame"),
              (std::vector<std::string>{"CXO3d.SetActualFrame(" + h + ", 12, 0.5)",
                                        "CXO3d.SetActualFrame(" + h + ", 4294967295, -0.5)"}));
    const std::string written = saved(modifier("LinkToObjAnimation", "<KeyStart>2.5</KeyStart><KeyEnd>7</KeyEnd><Curve>linear</Curve>"));
    // A start of 2.5 comes back out as 2, so keys are written as whole numbers.
    EXPECT_NE(written.find("<KeyStart>2</KeyStart>"), std::string::npos) << written;
    EXPECT_NE(written.find("<KeyEnd>7</KeyEnd>"), std::string::npos) << written;
}

TEST_F(SceneModifiersTest, AnObjectOnAPathIsWhereThePathPutsIt) {
    BaseModifier* m = modifier("LinkObjToPathPos", "<Path>line</Path><ValueStart>0</ValueStart><ValueEnd>1</ValueEnd><Curve>linear</Curve>");
    m->ModifyResource(&object(), 0);
    EXPECT_NEAR(object().getPosition().x, 0, 1e-5);
    // The same modifier is applied again at another time, and the result depends on that time
    // alone: 0.3 * 100 = 30.
    m->ModifyResource(&object(), 0.3f);
    EXPECT_NEAR(object().getPosition().x, 30, 1e-3);
    EXPECT_NE(saved(m).find("<Path>line</Path>"), std::string::npos);
}

// Where the object's forward axis (+x) points after the engine's rotation:
// 512 units to a turn, z applied first, then y, then x.
Vector3 forwardAfter(float ax, float ay) {
    // Example: 128 units are a quarter turn, so with both angles at 128 the turn about y takes +x
    // to -z, and the turn about x takes that to +y.
    const double unit = 2 * M_PI / 512;
    const double x = ax * unit, y = ay * unit;
    // Rotation about y of (1, 0, 0), then about x.
    const double fx = std::cos(y), fy = 0, fz = -std::sin(y);
    return Vector3{static_cast<float>(fx), static_cast<float>(fy * std::cos(x) - fz * std::sin(x)),
                   static_cast<float>(fy * std::sin(x) + fz * std::cos(x))};
}

TEST_F(SceneModifiersTest, AnObjectOnAPathFacesWhereItGoes) {
    const struct {
        Vector3 direction;
    } cases[] = {{{1, 0, 0}}, {{0, 0, 1}}, {{0, 1, 0}}};
    for (const auto& c : cases) {
        float first = 0, second = 0;
        // Different pairs of angles can give the same direction, so the test turns the axis by the
        // angles it gets and compares where it ends up. The three cases include straight up, where
        // the direction has no horizontal part.
        ObjPathPosModifier::travelAngles(c.direction, &first, &second);
        const Vector3 f = forwardAfter(first, second);
        EXPECT_NEAR(f.x, c.direction.x, 1e-5) << c.direction.x << c.direction.y << c.direction.z;
        EXPECT_NEAR(f.y, c.direction.y, 1e-5) << c.direction.x << c.direction.y << c.direction.z;
        EXPECT_NEAR(f.z, c.direction.z, 1e-5) << c.direction.x << c.direction.y << c.direction.z;
    }
    // Along the path (+x) the object is turned to face +x.
    modifier("LinkObjToPathPos", "<Path>line</Path><ValueStart>0</ValueStart><ValueEnd>1</ValueEnd><Curve>linear</Curve>")
        ->ModifyResource(&object(), 0.4f);
    // Unlike LinkToRotation, this modifier does store its angles in the resource, so they can be
    // read from there.
    const Vector3 f = forwardAfter(object().getRotation().x, object().getRotation().y);
    EXPECT_NEAR(f.x, 1, 1e-4);
}

TEST_F(SceneModifiersTest, FlatAndWireFrameFollowTheCurveAboveOneHalf) {
    const struct {
        const char* curve;
        // 0.5 itself is still off: the value has to be above one half. The curves are constant, so
        // the time passed below makes no difference.
        bool on;
    } cases[] = {{"c03", false}, {"c05", false}, {"c07", true}};
    for (const auto& c : cases) {
        const std::string curve = std::string("<Curve>") + c.curve + "</Curve>";
        modifier("LinkToObjFlatRender", curve)->ModifyResource(&object(), 0);
        modifier("LinkToObjWireFrame", curve)->ModifyResource(&object(), 0);
        EXPECT_EQ(object().isFlat(), c.on) << c.curve;
        EXPECT_EQ(object().isWire(), c.on) << c.curve;
    }
    EXPECT_EQ(saved(modifier("LinkToObjWireFrame", "<Curve>c07</Curve>")),
              "\t\t\t<LinkToObjWireFrame>\n\t\t\t\t<Curve>c07</Curve>\n\t\t\t</LinkToObjWireFrame>\n");
    modifier("LinkToObjFlatRender", "<Curve>c07</Curve>")->ModifyResource(&camera(), 0);  // not an object: nothing
}

TEST_F(SceneModifiersTest, TextureOperationsMapBothWays) {
    const struct {
        const char* name;
        uint32_t code;
    } cases[] = {{"TEXMOD_NONE", 0},           {"TEXMOD_GLENZ", 1},        {"TEXMOD_MODULATE4X", 2048},
                 {"TEXMOD_ALPHATEST", 65536}, {"TEXMOD_GLOBALALPHA", 262144}};
    for (const auto& c : cases) {
        // Each name gives its code and the code gives the name back, so an operation survives
        // loading and saving.
        EXPECT_EQ(ObjectTextureModifier::GetOperation(std::string(c.name)), c.code);
        EXPECT_EQ(ObjectTextureModifier::GetOperation(c.code), c.name);
    }
    // Names must match in case, and an unknown one counts as no operation.
    EXPECT_EQ(ObjectTextureModifier::GetOperation(std::string("texmod_glenz")), 0u);
    // A code that is none of the known ones also falls back to TEXMOD_NONE, even when it lies
    // between two that are known.
    EXPECT_EQ(ObjectTextureModifier::GetOperation(3u), "TEXMOD_NONE");
    EXPECT_EQ(ObjectTextureModifier::GetOperation(131072u), "TEXMOD_NONE");
}

TEST_F(SceneModifiersTest, TheTextureModifierSendsTheMaterialEveryFrame) {
    auto* m = dynamic_cast<ObjectTextureModifier*>(modifier(
        "LinkToTexture", "<Stage><Index>0</Index><Texture>tex2</Texture></Stage><Stage><Index>0</Index><Texture>tex</Texture></Stage>"
                         "<Stage><Index>1</Index><Texture>rt</Texture></Stage><Bump><Texture>tex2</Texture></Bump>"
                         "<Material>0</Material><Operation>TEXMOD_MODULATE</Operation>"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getTexture(0), res("tex")) << "the later Stage of an index wins";
    m->ModifyResource(&object(), 0);
    uint32_t textures[3], operation = 0;
    // The engine's three slots are filled from Stage 0, Stage 1 and Bump in that order.
    ASSERT_TRUE(quenda.O3d()->GetMaterialTextured(object().getQuendaHandle(), 0, textures, &operation));
    EXPECT_EQ(textures[0], res("tex")->getQuendaHandle());
    // A render texture has a handle of its own that is not a texture handle, so the modifier must
    // pass on the one the engine gives for it.
    EXPECT_EQ(textures[1], quenda.H3d()->GetRenderTextureHandle(res("rt")->getQuendaHandle()));
    EXPECT_EQ(textures[2], res("tex2")->getQuendaHandle());
    EXPECT_EQ(operation, 1024u);

    // Written back, the bump texture comes in a third Stage, and reads back.
    const std::string written = saved(m);
    EXPECT_NE(written.find("\t\t\t\t<Stage>\n\t\t\t\t\t<Index>2</Index>\n\t\t\t\t\t<Texture>tex2</Texture>\n\t\t\t\t</Stage>\n"),
              std::string::npos)
        << written;
    // The saved text goes in whole, with its outer element. In it the bump texture is a Stage with
    // index 2 and has to land in the same slot as one given by Bump.
    auto* again = dynamic_cast<ObjectTextureModifier*>(effect->addModifierFromXml("LinkToTexture", written.c_str()));
    EXPECT_EQ(again->getTexture(2), res("tex2"));
    EXPECT_EQ(saved(again), written);
}

TEST_F(SceneModifiersTest, WithoutAFirstTextureTheTextureModifierDoesNothing) {
    // The second Stage has an index that is no number. It must not be taken for 0, or the modifier
    // would have a first texture after all and send a material.
    BaseModifier* m = modifier("LinkToTexture", "<Stage><Index>1</Index><Texture>tex</Texture></Stage>"
                                                "<Stage><Index>x</Index><Texture>tex</Texture></Stage>");
    // Tracing starts after the modifier is built, so the empty trace speaks for ModifyResource
    // alone.
    quenda::seams::enableTrace(true);
    m->ModifyResource(&object(), 0);
    EXPECT_TRUE(quenda::seams::traceLines().empty());
}

TEST_F(SceneModifiersTest, TheLightModifierLightsAfterTheDraw) {
    BaseModifier* m = modifier("LinkToLight", "<Light>lamp</Light>");
    // The light is drawn over the object, so the modifier has to ask to be applied after the
    // object's own draw.
    EXPECT_EQ(m->getApplyMode(), POST_MODIFIER);
    quenda::seams::enableTrace(true);
    m->ModifyResource(&object(), 0);
    EXPECT_EQ(traced("CXO3d.DrawDynamicLight").size(), 1u);
    BaseModifier* none = modifier("LinkToLight", "<Light>nobody</Light>");
    none->ModifyResource(&object(), 0);
    // The trace still holds the call from the first modifier, so a count that stays at 1 means the
    // one without a light drew nothing.
    EXPECT_EQ(traced("CXO3d.DrawDynamicLight").size(), 1u);
    EXPECT_NE(saved(none).find("<Light></Light>"), std::string::npos);
}

}  // namespace
