// The resources that put 3D scenes into a show: loading, drawing calls,
// and writing back.
#include <gtest/gtest.h>

#include <sstream>

#include "ScriptTest.h"
#include "quenda/Seams.h"
#include "resources/ResourceFactory.h"
#include "resources/XAABBOCtreeResource.h"
#include "resources/XCameraResource.h"
#include "resources/XLightResource.h"
#include "resources/XLoadingTextureResource.h"
#include "resources/XMaterialResource.h"
#include "resources/XObjectResource.h"
#include "resources/XPathResource.h"
#include "resources/XRenderTextureResource.h"
#include "resources/XResourceManagerClass.h"
#include "resources/XTextureResource.h"
#include "script/XmlNode.h"
#include "script/XmlTree.h"

namespace {

// Loads scripts of scene resources and checks two things: the calls that reach the engine's trace
// and the XML the resources write back. Tests load a script, pick a resource by name and compare
// the traced calls with the exact list expected, clearing the trace between two stages. Some build
// resources by hand, which then need setQuenda() themselves. SlowResource moves the fake clock
// while it loads, so that timing can be tested without waiting.
class SceneResourcesTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        linkSampleData();
    }
};

// Holds the values that reading has to settle: a fraction for a width, constants used before the
// section that declares them, a texture name that exists nowhere, and the loading image last.
const char* const kEveryKind = R"(<ZRK><Resources>
<Object><Name>torus</Name><FileName>data\torus.obj</FileName></Object>
<AABBOctree><Name>tree</Name><FileName>data\landscape.oct</FileName><Object>torus</Object></AABBOctree>
<Material><Name>gold</Name><FileName>data\gold.mtl</FileName><Object>torus</Object></Material>
<Texture><Name>checker</Name><FileName>data\checker.png</FileName></Texture>
<RenderTexture><Name>screen</Name><Width>255.9</Width><Height>SIZE</Height></RenderTexture>
<Camera><Name>eye</Name><Position>1.5,2,3</Position><LookAt>0, 0, 1</LookAt><Up>0,1,0</Up><hFov>45</hFov>
  <vFov>30.25</vFov><NearPlane>0.5</NearPlane><FarPlane>900</FarPlane></Camera>
<Light><Name>lamp</Name><Texture2D>checker</Texture2D><Texture1D>nothing</Texture1D>
  <Sphere><Position>WHERE</Position><Radius>12.5</Radius></Sphere></Light>
<Path><Name>flight</Name><FileName>data\flight.p3d</FileName></Path>
<LoadingTexture><Name>loading</Name><FileName>data\loading.png</FileName><Width>256</Width><Height>32</Height>
  <UpLeftCorner>272,284</UpLeftCorner></LoadingTexture>
</Resources>
<Constants><Float><Name>SIZE</Name><Value>128</Value></Float><Float3><Name>WHERE</Name><Value>1,2,3</Value></Float3></Constants>
</ZRK>)";

TEST_F(SceneResourcesTest, EveryKindIsWrittenAsItIsRead) {
    // The light names a 1D texture that does not exist, so loading complains on stderr; the text
    // is caught and checked.
    testing::internal::CaptureStderr();
    expectRoundTrip(kEveryKind);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Texture1D \"nothing\""), std::string::npos) << err;
    const std::string saved = saveScript();
    EXPECT_LT(saved.find("<LoadingTexture>"), saved.find("<Object>")) << "the loading image is first";
    // What saving makes of the input: 255.9 is cut to 255, SIZE and WHERE are replaced by their
    // values, and the missing 1D texture leaves an empty element. The camera's position is written
    // with a space after the comma, the light's without.
    for (const char* part : {"<Width>255</Width>", "<Height>128</Height>", "<Position>1.5, 2, 3</Position>",
                             "<vFov>30.25</vFov>", "<Texture2D>checker</Texture2D>", "<Texture1D></Texture1D>",
                             "\t\t<Sphere>\n\t\t\t<Position>1,2,3</Position>\n\t\t\t<Radius>12.5</Radius>\n\t\t</Sphere>",
                             "<UpLeftCorner>272,284</UpLeftCorner>", "<Object>torus</Object>",
                             "<FileName>data\\flight.p3d</FileName>"}) {
        EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;
    }
}

// A resource whose loading takes the fake clock on by its Ms, and says so in
// the trace.
class SlowResource : public XResource {
public:
    std::string getTypeString() override { return "SLOW"; }
    void draw() override {}
    void unLoadResource() override {}
    void saveXML(std::ostream&) override {}
    void loadXMLNode(XmlNode* node, const std::string&) override {
        // Ms has to start with a number, as std::stoul throws on other text.
        const std::string ms = node->findElement("Ms");
        quenda::seams::advanceClock(static_cast<uint32_t>(std::stoul(ms)));
        quenda::seams::addTrace("Slow(" + ms + ")");
    }
};
// The registration runs while the program starts, before a test can load a script; the variable is
// there to make it run. The name is the tag that scripts use.
const bool registeredSlow =
    ResourceFactory::Instance().Register("TestSlowResource", createProduct<XResource, SlowResource>);

TEST_F(SceneResourcesTest, TheLoadingScreenIsShownFirstLastAndAtMostSixtyTimesASecondBetween) {
    // Sixty times a second is one showing in about 16.7 ms. The loading image comes second in the
    // script but loads first and is shown at once. 5 ms later is too soon, 5 + 20 = 25 ms is
    // enough, and the 1 ms after that would be too soon again, had it not been the last resource.
    quenda::seams::useFakeClock(5000, 0);
    quenda::seams::enableTrace(true);
    loadScript(wrap("<Texture><Name>a</Name><FileName>data\\checker.png</FileName></Texture>"
                    "<LoadingTexture><Name>l</Name><FileName>data\\loading.png</FileName><Width>256</Width>"
                    "<Height>32</Height></LoadingTexture>"
                    "<TestSlowResource><Ms>5</Ms></TestSlowResource><TestSlowResource><Ms>20</Ms></TestSlowResource>"
                    "<Object><Name>o</Name><FileName>data\\sphere.obj</FileName></Object>"
                    "<TestSlowResource><Ms>1</Ms></TestSlowResource>"));
    std::vector<std::string> order;
    for (const std::string& line : quenda::seams::traceLines()) {
        if (line.find("RenderScene") != std::string::npos || line.find("LoadObject") != std::string::npos ||
            line.find("LoadTextureFromFile") != std::string::npos || line.find("DrawPlane2d") != std::string::npos) {
            // Loading and drawing calls are cut at the bracket, since the order is what counts
            // here and not their arguments; the Slow lines keep theirs, to tell one from the
            // other.
            order.push_back(line.substr(0, line.find('(')));
        } else if (line.rfind("Slow(", 0) == 0) {
            order.push_back(line);
        }
    }
    const std::vector<std::string> expected = {
        "CXH3d.LoadTextureFromFile", "CXGfx.DrawPlane2d", "CXVgs.RenderScene",  // the loading image alone
        "CXH3d.LoadTextureFromFile", "Slow(5)",                                   // too soon to show it again
        "Slow(20)",                  "CXGfx.DrawPlane2d", "CXVgs.RenderScene",  // 25 ms on
        "CXO3d.LoadObject",          "Slow(1)",                                   // too soon, but the last
        "CXGfx.DrawPlane2d",         "CXVgs.RenderScene",
    };
    EXPECT_EQ(order, expected);
    auto* loading = resource<XLoadingTextureResource>("l");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getPercent(), 100.0f);
    EXPECT_EQ(XResourceManager::Instance().getXResource(0u), loading);
    // One plane serves all three showings, and without an UpLeftCorner it lies at 0, 0.
    EXPECT_EQ(traced("CXGfx.CreatePlane2d"), std::vector<std::string>{"CXGfx.CreatePlane2d(256, 32, 0, 0, 0.1)"});
}

TEST_F(SceneResourcesTest, WithoutALoadingImageNoFrameIsPresented) {
    loadScript(wrap("<Texture><Name>a</Name><FileName>data\\checker.png</FileName></Texture>"));
    EXPECT_EQ(quenda.Vgs()->FramesPresented(), 0u);
}

TEST_F(SceneResourcesTest, ObjectFlagsHoldForOneDraw) {
    loadScript(wrap("<Object><Name>o</Name><FileName>data\\sphere.obj</FileName></Object>"));
    auto* o = resource<XObjectResource>("o");
    ASSERT_NE(o, nullptr);
    const uint32_t loaded = o->getObjectHandle();
    ASSERT_NE(loaded, 0u);
    quenda::seams::enableTrace(true);
    // setWire() holds for the first draw, and the second is plain again. setNoDraw() swallows the
    // third, which is why that one leaves no line in the trace.
    o->setWire(true);
    o->draw();
    o->draw();
    o->setNoDraw(true);
    o->setFlat(true);
    o->draw();
    // Asking twice makes one duplicate. While the flag is set, the handle given out and the
    // position set are the clone's; the next draw shows the clone and the one after it the loaded
    // object.
    o->setIsClone(true);
    o->setIsClone(true);
    const uint32_t clone = o->getQuendaHandle();
    EXPECT_NE(clone, loaded);
    o->setPosition(1, 2, 3);
    o->draw();
    o->draw();
    const std::string h = std::to_string(loaded), c = std::to_string(clone);
    const std::vector<std::string> expected = {
        "CXO3d.DrawAllObjectWireFrame(" + h + ", 3)", "CXO3d.DrawAllObject(" + h + ", 3)",
        "CXO3d.DuplicateObject(" + h + ")",           "CXO3d.DrawAllObject(" + c + ", 3)",
        "CXO3d.DrawAllObject(" + h + ", 3)",
    };
    EXPECT_EQ(traced("CXO3d.D"), expected);
    // The move went to the clone alone: its y is 2, the loaded object's still 0.
    Vector3 clonePlace{}, loadedPlace{};
    quenda.O3d()->GetObjectPlacement(clone, &clonePlace, nullptr);
    quenda.O3d()->GetObjectPlacement(loaded, &loadedPlace, nullptr);
    EXPECT_EQ(clonePlace.y, 2);
    EXPECT_EQ(loadedPlace.y, 0);
    // Flat is unlike the other flags: it is still set after the draws.
    EXPECT_TRUE(o->isFlat());

    quenda::seams::clearTrace();
    // The first reset destroys the clone, the second finds none left, and unloading destroys the
    // loaded object. A handle destroyed twice would show as one more line.
    o->resetResource();
    o->resetResource();
    o->unLoadResource();
    EXPECT_EQ(traced("CXO3d.DestroyObject"),
              (std::vector<std::string>{"CXO3d.DestroyObject(" + c + ")", "CXO3d.DestroyObject(" + h + ")"}));
}

TEST_F(SceneResourcesTest, ObjectsMadeWithoutAScriptWriteNoFileName) {
    XObjectResource object;
    // Resources made by hand get the engine before they load something. The file they load from is
    // not taken as the script's file name, so saving writes an empty element; the path has no name
    // either, because none was set.
    object.setQuenda(&quenda);
    object.setName("made");
    object.LoadObject(dir.file("data/sphere.obj"));
    XPathResource path;
    path.setQuenda(&quenda);
    path.loadPath(dir.file("data/flight.p3d"));
    std::ostringstream os;
    object.saveXML(os);
    path.saveXML(os);
    EXPECT_NE(object.getObjectHandle(), 0u);
    EXPECT_NE(path.getQuendaHandle(), 0u);
    EXPECT_EQ(os.str(),
              "\t<Object>\n\t\t<Name>made</Name>\n\t\t<FileName></FileName>\n\t</Object>\n"
              "\t<Path>\n\t\t<Name></Name>\n\t\t<FileName></FileName>\n\t</Path>\n");
    object.unLoadResource();
    path.unLoadResource();
}

TEST_F(SceneResourcesTest, RenderTexturesShareOneBeginEndSwitch) {
    loadScript(wrap("<RenderTexture><Name>a</Name><Width>64</Width><Height>32</Height></RenderTexture>"
                    "<RenderTexture><Name>b</Name><Width>16</Width><Height>16</Height></RenderTexture>"));
    auto* a = resource<XRenderTextureResource>("a");
    auto* b = resource<XRenderTextureResource>("b");
    ASSERT_TRUE(a && b);
    // The switch is static, shared by the render textures and by the tests that follow, so the
    // test has to start and end with it at begin.
    ASSERT_TRUE(XRenderTextureResource::switchBegins());
    quenda::seams::enableTrace(true);
    // The first draw begins on a, and the second ends it, though it is b that is drawn: b's handle
    // does not appear in the calls. Four draws so make two pairs of begin and end.
    a->draw();
    b->draw();
    a->draw();
    EXPECT_FALSE(XRenderTextureResource::switchBegins());
    a->draw();  // back to the begin state for the other tests
    const std::string ra = std::to_string(a->getQuendaHandle());
    const std::vector<std::string> expected = {"CXH3d.SetRenderTarget(" + ra + ")", "CXH3d.RenderToTexture()",
                                               "CXH3d.SetRenderTarget(0)", "CXH3d.SetRenderTarget(" + ra + ")",
                                               "CXH3d.RenderToTexture()", "CXH3d.SetRenderTarget(0)"};
    EXPECT_EQ(traced("CXH3d."), expected);

    quenda::seams::clearTrace();
    const uint32_t before = a->getQuendaHandle();
    // Creating again destroys the old texture first, so the resource owns one at a time. The
    // handle is a new one, and a copy kept from before is stale.
    a->createRenderTexture(8, 8);
    EXPECT_EQ(traced("CXH3d."), (std::vector<std::string>{"CXH3d.DestroyRenderTexture(" + ra + ")",
                                                           "CXH3d.CreateRenderTexture(8, 8, 1)"}));
    EXPECT_NE(a->getQuendaHandle(), before);
}

TEST_F(SceneResourcesTest, MissingValuesReadAsZero) {
    loadScript(wrap("<LoadingTexture><Name>l</Name><FileName>data\\loading.png</FileName></LoadingTexture>"
                    "<Camera><Name>c</Name><hFov>45</hFov></Camera>"));
    EXPECT_EQ(traced("CXGfx.CreatePlane2d"), std::vector<std::string>{});
    auto* camera = resource<XCameraResource>("c");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->hFov, 45);
    EXPECT_EQ(camera->vFov, 0);
    EXPECT_EQ(camera->farPlane, 0);
    quenda::seams::enableTrace(true);
    // The fields are read when the camera draws, not when it loads, so these changes reach the
    // call. Its order is near, far, hFov, vFov: 2, 3, 45 and 0 for the vFov that the script left
    // out.
    camera->nearPlane = 2;
    camera->farPlane = 3;
    camera->draw();
    EXPECT_EQ(traced("CXH3d.SetProyectionParams"),
              std::vector<std::string>{"CXH3d.SetProyectionParams(2, 3, 45, 0)"});
    std::ostringstream os;
    resource<XLoadingTextureResource>("l")->saveXML(os);
    EXPECT_NE(os.str().find("<Width>0</Width>"), std::string::npos);
    EXPECT_NE(os.str().find("<UpLeftCorner>0,0</UpLeftCorner>"), std::string::npos);
}

TEST_F(SceneResourcesTest, ALightWithoutSphereKeepsItsSphereAndLightsOnlyObjectsAndOctrees) {
    loadScript(wrap("<Object><Name>o</Name><FileName>data\\landscape.obj</FileName></Object>"
                    "<AABBOctree><Name>t</Name><FileName>data\\landscape.oct</FileName><Object>o</Object></AABBOctree>"
                    "<Texture><Name>x</Name><FileName>data\\checker.png</FileName></Texture>"));
    XLightResource light;
    light.setQuenda(&quenda);
    // The sphere is set before the node is read: an element without a Sphere must leave it as it
    // was, not reset it to zero.
    const ixVector3 centre{4, 5, 6};
    light.setLightPos(&centre);
    light.setLightRadius(7);
    XmlTree tree;
    std::stringstream text("<Light><Name>bare</Name></Light>");
    tree.loadXMLFromStream(text);
    light.loadXMLNode(tree.getXmlTreeRoot(), "");
    EXPECT_EQ(light.getSphere().center.y, 5);
    EXPECT_EQ(light.getSphere().radius, 7);
    quenda::seams::enableTrace(true);
    // Four targets, two calls: the object goes to CXO3d, the octree to CXOctreeAABB, and the
    // texture and the null pointer are passed over.
    for (const char* target : {"o", "t", "x"}) light.drawLight(XResourceManager::Instance().getXResource(std::string(target)));
    light.drawLight(nullptr);
    const std::vector<std::string> calls = quenda::seams::traceLines();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("CXO3d.DrawDynamicLight(", 0), 0u);
    EXPECT_EQ(calls[0].substr(calls[0].size() - 7), ", 0, 3)");
    EXPECT_EQ(calls[1].rfind("CXOctreeAABB.DrawDynamicLight(", 0), 0u);
}

TEST_F(SceneResourcesTest, AnOctreeOrMaterialWithoutItsObjectDoesNothing) {
    testing::internal::CaptureStderr();
    quenda::seams::enableTrace(true);
    // Two ways for the Object to be wrong: `ghost` names nothing and `cam` names a camera. Each
    // has its own message, and neither file is loaded.
    loadScript(wrap("<Camera><Name>cam</Name></Camera>"
                    "<AABBOctree><Name>t</Name><FileName>data\\landscape.oct</FileName><Object>ghost</Object></AABBOctree>"
                    "<Material><Name>m</Name><FileName>data\\gold.mtl</FileName><Object>cam</Object></Material>"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Object \"ghost\" names no resource"), std::string::npos) << err;
    EXPECT_NE(err.find("Object \"cam\" is no object"), std::string::npos) << err;
    EXPECT_TRUE(traced("CXOctreeAABB.LoadAABBOctree").empty());
    EXPECT_TRUE(traced("CXO3d.LoadMaterials").empty());
    auto* tree = resource<XAABBOCtreeResource>("t");
    EXPECT_EQ(tree->getQuendaHandle(), 0u);
    // The handle is 0 here, and drawing has to get by with that.
    tree->draw();
    const std::string saved = saveScript();
    // The file name is kept, so that saving does not lose it, while the object that was not found
    // is written empty.
    EXPECT_NE(saved.find("<FileName>data\\landscape.oct</FileName>\n\t\t<Object></Object>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<FileName>data\\gold.mtl</FileName>\n\t\t<Object></Object>"), std::string::npos) << saved;
}

}  // namespace
