// Screen planes, boxes, system, attractors and particle systems, and the
// registry's editing operations.
#include <gtest/gtest.h>

#include <sstream>

#include "ScriptTest.h"
#include "core/XFactory.h"
#include "quenda/Seams.h"
#include "resources/XAABBOCtreeResource.h"
#include "resources/XMaterialResource.h"
#include "resources/XPathResource.h"
#include "resources/XRenderTextureResource.h"
#include "resources/XSoundTrackResource.h"
#include "resources/XAtractorResource.h"
#include "resources/XCameraResource.h"
#include "resources/XGetSystemResource.h"
#include "resources/XLightResource.h"
#include "resources/XLoadingTextureResource.h"
#include "resources/XObjectResource.h"
#include "resources/XPartSystemResource.h"
#include "resources/XPlane2DResource.h"
#include "resources/XResourceManagerClass.h"
#include "resources/XTextureResource.h"

namespace {

// Fixture for the resource tests: linkSampleData runs after the base SetUp, and the tests then
// name their input files under data/. The registry member is a reference to the one shared
// instance, so what a script loads and what a test creates directly end up in the same place.
class ShowResourcesTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        linkSampleData();
    }
    XResourceManagerClass& registry = XResourceManager::Instance();
};

// A raw string, so the backslash in data\dot.png reaches the parser as a single character. The
// values are deliberately mixed: W is a float constant, S is a string constant used where a number
// is wanted, SCREEN_HEIGHT is not declared in this script, and Texture2 names no texture of the
// script.
const char* const kEveryKind = R"(<ZRK>
<Constants><Float><Name>W</Name><Value>640</Value></Float><String><Name>S</Name><Value>x</Value></String></Constants>
<Resources>
<Texture><Name>spark</Name><FileName>data\dot.png</FileName></Texture>
<Plane2D><Name>title</Name><Width>W</Width><Height>48.5</Height><UpLeftCorner>10,20</UpLeftCorner><Depth>0.5</Depth></Plane2D>
<Plane2D><Name>odd</Name><Width>S</Width><Height>SCREEN_HEIGHT</Height></Plane2D>
<Plane3D><Name>box</Name><Width>2</Width><Height>5</Height></Plane3D>
<System><Name>sys</Name></System>
<Atractor><Name>magnet</Name><Position>1.5,-2,3</Position><DistanceFactor>4</DistanceFactor><NormalFactor>5</NormalFactor><RotationFactor>6</RotationFactor></Atractor>
<ParticleSystem><Name>cloud</Name><Texture1>spark</Texture1><Texture2>none</Texture2><NPart>250.7</NPart><TamMax>9</TamMax><TamMin>1</TamMin>
<PosSource>1,2,3</PosSource><Direction>0,1,0</Direction><Gravity>0,-9.8,0</Gravity><Life>30</Life><TAlpha>5</TAlpha></ParticleSystem>
</Resources></ZRK>)";

TEST_F(ShowResourcesTest, EveryKindIsWrittenAsItIsRead) {
    // Tracing has to be on before the script loads, because the cube is created during the load.
    quenda::seams::enableTrace(true);
    expectRoundTrip(kEveryKind);
    // Height 5 arrives as the first argument and Width 2 after it. Swapping the two in the loader
    // would still give a box, only a wrong one, so the exact order is checked.
    EXPECT_EQ(traced("CXO3d.CreateCube").front(), "CXO3d.CreateCube(5, 2, 2)");
    const std::string saved = saveScript();
    // Each part is searched for anywhere in the saved text. A constant that resolved is written
    // back by name (W, not 640), while the two sizes of "odd" that gave no number come back as 0.
    // The count 250.7 is cut to 250, not rounded to 251, and the unknown Texture2 is saved empty.
    // The attractor's vector is written with a blank after each comma, the other vectors without.
    for (const char* part : {"<Width>W</Width>", "<Height>48.5</Height>", "<UpLeftCorner>10,20</UpLeftCorner>",
                             "<Depth>0.5</Depth>", "<Width>0</Width>", "<Height>0</Height>",
                             "<Position>1.5, -2, 3</Position>", "<RotationFactor>6</RotationFactor>",
                             "<Texture2></Texture2>", "<NPart>250</NPart>", "<PosSource>1,2,3</PosSource>",
                             "<Gravity>0,-9.8,0</Gravity>", "<TAlpha>5</TAlpha>", "\t<System>\n\t\t<Name>sys</Name>\n\t</System>"}) {
        EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;
    }
    // The saved text keeps the name W, but the live plane holds its value.
    EXPECT_FLOAT_EQ(resource<XPlane2DResource>("title")->getWidth(), 640);
}

TEST_F(ShowResourcesTest, APlaneFlagsItsTransformsForOneDraw) {
    loadScript(wrap("<Plane2D><Name>p</Name><Width>8</Width><Height>4</Height></Plane2D>"));
    auto* p = resource<XPlane2DResource>("p");
    // Taken before createPlane2D below, since the expected trace names the plane that existed
    // until then.
    const std::string h = std::to_string(p->getQuendaHandle());
    quenda::seams::enableTrace(true);
    // Called with an argument this sets the flag. The first draw passes it on as 1 and uses it up,
    // so the second draw passes 0.
    p->isTranslated(true);
    p->draw();
    p->draw();
    // Creating again on a loaded plane first destroys the old one, as the last two trace lines
    // show. The load itself is not in the list because tracing started after it.
    p->createPlane2D(1, 2, 3, 4, 5);
    EXPECT_EQ(traced("CXGfx."), (std::vector<std::string>{"CXGfx.DrawPlane2d(" + h + ", 1, 0, 0)",
                                                           "CXGfx.DrawPlane2d(" + h + ", 0, 0, 0)",
                                                           "CXGfx.DestroyPlane2d(" + h + ")",
                                                           "CXGfx.CreatePlane2d(1, 2, 3, 4, 5)"}));
}

TEST_F(ShowResourcesTest, ASystemDrawnWithoutItsModifierMakesTheFrameBlack) {
    loadScript(wrap("<System><Name>s</Name></System>"));
    quenda::seams::enableTrace(true);
    // Nothing has set an alpha since the load, so the draw passes on the initial value 0.
    resource<XGetSystemResource>("s")->draw();
    EXPECT_EQ(traced("CXH3d.SetGlobalAlpha"), std::vector<std::string>{"CXH3d.SetGlobalAlpha(0)"});
}

TEST_F(ShowResourcesTest, AParticleSystemDrawsOnePointPerParticleAtItsSource) {
    loadScript(wrap("<Texture><Name>t</Name><FileName>data\\dot.png</FileName></Texture>"
                    "<ParticleSystem><Name>p</Name><Texture1>t</Texture1><NPart>250.7</NPart><PosSource>1,2,3</PosSource>"
                    "</ParticleSystem>"
                    "<ParticleSystem><Name>none</Name><NPart>0</NPart></ParticleSystem>"));
    auto* p = resource<XPartSystemResource>("p");
    // An assertion rather than an expectation, because the next line indexes the particle array.
    ASSERT_EQ(p->getNumberOfParticles(), 250u);
    const POINTSTRUCT& first = p->getParticles()[0];
    EXPECT_EQ(first.position.z, 3);
    // The element gives no sizes, colour or blend, so these are the values a particle gets by
    // default.
    EXPECT_EQ(first.size, 1.0f);
    EXPECT_EQ(first.texture, resource<XTextureResource>("t")->getQuendaHandle());
    EXPECT_EQ(first.color, 0u);
    EXPECT_EQ(first.blend, 1u);
    EXPECT_EQ(first.visible, 1u);
    // One particle takes 40 bytes, so 250 of them take 10000. The equality also shows that nothing
    // else is held on the engine's heap at this point, including for the system with no particles.
    EXPECT_EQ(quenda.Mem()->InUse(), 250u * 40u);
    // The new source changes what is saved but not the particles already made: the first one keeps
    // x = 1 while the XML says 9,9,9.
    p->setPosSource(ixVector3{9, 9, 9});
    EXPECT_EQ(p->getParticles()[0].position.x, 1) << "particles made stay where they are";
    std::ostringstream os;
    p->saveXML(os);
    EXPECT_NE(os.str().find("<PosSource>9,9,9</PosSource>"), std::string::npos);
    // A count of 0 gives no array at all, so callers must check the pointer or the count before
    // indexing.
    EXPECT_EQ(resource<XPartSystemResource>("none")->getParticles(), nullptr);
    // Unloading frees the particle array, so the reference taken above must not be used after this
    // line.
    p->unLoadResource();
    EXPECT_EQ(quenda.Mem()->InUse(), 0u);
}

TEST_F(ShowResourcesTest, AbsurdParticleCountsAreRefused) {
    testing::internal::CaptureStderr();
    // The limit is inclusive: 1000000 is accepted and 5000000 is not. A refused system is still
    // registered, with a count of 0, and the script goes on to the next element.
    loadScript(wrap("<ParticleSystem><Name>huge</Name><NPart>5000000</NPart></ParticleSystem>"
                    "<ParticleSystem><Name>negative</Name><NPart>-1</NPart><TamMax>-3</TamMax></ParticleSystem>"
                    "<ParticleSystem><Name>edge</Name><NPart>1000000</NPart></ParticleSystem>"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ParticleSystem \"huge\": 5000000 particles are more than 1000000"), std::string::npos) << err;
    EXPECT_NE(err.find("ParticleSystem \"negative\": NPart -1 is no count"), std::string::npos) << err;
    EXPECT_EQ(resource<XPartSystemResource>("huge")->getNumberOfParticles(), 0u);
    EXPECT_EQ(resource<XPartSystemResource>("negative")->getNumberOfParticles(), 0u);
    EXPECT_EQ(resource<XPartSystemResource>("edge")->getNumberOfParticles(), 1000000u);
    // This is 1000000 particles of 40 bytes for "edge" alone, so the refused systems took no heap.
    EXPECT_EQ(quenda.Mem()->InUse(), 40000000u);
}

TEST_F(ShowResourcesTest, ResourcesFromFragments) {
    loadScript(wrap("<Object><Name>obj</Name><FileName>data\\sphere.obj</FileName></Object>"));
    XResource* made = registry.createResourceFromXML(
        "Camera", "<Camera><Name>cam</Name><hFov>45</hFov></Camera>", "");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getQuenda(), &quenda);
    // The wanted element may sit inside another one; here it is found below Edit.
    XResource* nested = registry.createResourceFromXML(
        "Atractor", "<Edit><Atractor><Name>a</Name><Position>1,2,3</Position></Atractor></Edit>", "");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(dynamic_cast<XAtractorResource*>(nested)->getPosition().z, 3);
    // A fragment without the wanted element and one that is not well formed both give null. Only a
    // kind the factory does not know throws.
    EXPECT_EQ(registry.createResourceFromXML("Camera", "<Other/>", ""), nullptr);
    EXPECT_EQ(registry.createResourceFromXML("Camera", "<Camera>", ""), nullptr);
    EXPECT_THROW(registry.createResourceFromXML("Cam", "<Cam/>", ""), UnknownFactoryKey);

    // The camera is edited in place and the same pointer comes back, so pointers held elsewhere
    // stay valid.
    EXPECT_EQ(registry.modifyResourceFromXML("cam", "Camera", "<Camera><Name>cam</Name><hFov>30</hFov></Camera>", ""),
              made);
    EXPECT_EQ(dynamic_cast<XCameraResource*>(made)->hFov, 30);
    // The object exists, so null here means that its kind is not modified this way, unlike the
    // unknown name "ghost" below.
    EXPECT_EQ(registry.modifyResourceFromXML("obj", "Object", "<Object><Name>obj</Name><FileName>x.obj</FileName></Object>",
                                             ""),
              nullptr);
    EXPECT_EQ(registry.modifyResourceFromXML("ghost", "Camera", "<Camera/>", ""), nullptr);
    // The calls that returned null left the camera as the successful edit made it.
    EXPECT_EQ(dynamic_cast<XCameraResource*>(made)->hFov, 30);
}

TEST_F(ShowResourcesTest, ResourcesFromValues) {
    quenda::seams::enableTrace(true);
    const std::string checker = dir.file("data/checker.png");
    // Order matters in this test: the light below finds this texture by its name, and the tree and
    // the material are given the object's pointer.
    XTextureResource* texture = registry.loadTextureResource("tex", checker.c_str());
    EXPECT_NE(texture->getQuendaHandle(), 0u);
    XObjectResource* object = registry.loadObjectResource("obj", dir.file("data/sphere.obj").c_str());
    EXPECT_NE(registry.loadAABBOCtreeResource("tree", dir.file("data/landscape.oct").c_str(), object)->getQuendaHandle(), 0u);
    EXPECT_NE(registry.loadMaterialResource("mat", dir.file("data/gold.mtl").c_str(), object)->getQuendaHandle(), 0u);
    EXPECT_NE(registry.loadPathResource("path", dir.file("data/flight.p3d").c_str())->getQuendaHandle(), 0u);
    EXPECT_NE(registry.createRenderTextureResource("rt", 16, 8)->getQuendaHandle(), 0u);
    const ixVector3 eye{1, 2, 3}, at{0, 0, 0}, up{0, 1, 0};
    EXPECT_EQ(registry.createCameraResource("cam", eye, at, up, 1, 100, 50, 40)->vFov, 40);
    EXPECT_EQ(registry.createPlane2DResource("plane", 10, 20, 30, 40, 0.5f)->getWidth(), 10);
    // No resource is called "nothing", and the light is still created; the second name resolves to
    // the texture loaded above.
    XLightResource* light = registry.createLightResource("lamp", "nothing", "tex", Sphere3{{1, 2, 3}, 4});
    EXPECT_EQ(light->getTexture2D(), texture->getQuendaHandle());
    EXPECT_EQ(light->getSphere().radius, 4);
    EXPECT_EQ(registry.createSystemResource("sys")->getGlobalAlpha(), 0);
    EXPECT_NE(registry.loadSoundTrackResource("song", fixturePath("shows/sample/music/sample.xm").c_str())->getPlayer(),
              nullptr);
    // Drops the earlier calls, among them the creation of "plane", so that the list below holds
    // only what the loading texture does.
    quenda::seams::clearTrace();
    XLoadingTextureResource* loading = registry.createLoadingTextureResource("load", checker.c_str(), 64, 16, 5, 6);
    EXPECT_EQ(traced("CXGfx."), std::vector<std::string>{"CXGfx.CreatePlane2d(64, 16, 5, 6, 0.1)"})
        << "the plane gets no texture";
    EXPECT_NE(loading->getQuendaHandle(), 0u);
    // One for each name used above: tex, obj, tree, mat, path, rt, cam, plane, lamp, sys, song and
    // load.
    EXPECT_EQ(registry.size(), 12);
    EXPECT_EQ(registry.getXResource(std::string("load")), loading);
}

}  // namespace
