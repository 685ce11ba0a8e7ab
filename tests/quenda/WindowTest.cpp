// A real window and GL context through SDL's offscreen driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include "Files.h"
#include "Registries.h"
#include "core/Vestara.h"
#include "core/XOptions.h"
#include "quenda/Quenda.h"
#include "quenda/Seams.h"
#include "resources/XResourceManagerClass.h"
#include "script/VestaraTree.h"
#include "values/XConstantsManagerClass.h"

namespace {

// Drives a player from options files written to a temporary folder and checks the engine through
// the pixels it presents, its recorded calls and the resources it loads. A test first calls open,
// which loads the options and sets the engine up, then renders, and then calls frame to read the
// result back as four bytes per pixel. The test framework builds a new fixture for each test, so
// the player and folder are not shared between tests, while the constants and resource managers
// are reached through Instance().
class WindowTest : public EngineTest {
protected:
    // The text goes unescaped between the Screen tags, so it must be well-formed XML. A test may
    // call this more than once, which loads new options into the same player.
    Vestara& open(const std::string& screen) {
        const std::string path = dir.write("options.xml", "<Options><Screen>" + screen + "</Screen></Options>");
        player.loadXOptions(path.c_str());
        return player;
    }
    // A failed read is recorded but does not end the test, so a caller should assert the size
    // before indexing far into the pixels.
    std::vector<uint8_t> frame(int& w, int& h) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(player.getVestaraTree()->getQuenda()->Vgs()->ReadFrame(rgba, w, h));
        return rgba;
    }
    TempDir dir;
    // Declared after dir, so it is destroyed first, while its folder still exists.
    Vestara player{nullptr, SW_SHOWNORMAL, nullptr};
};

TEST_F(WindowTest, ThePresentedFrameShowsTheClearColour) {
    for (const char* aa : {"TRUE", "FALSE"}) {
        SCOPED_TRACE(aa);
        Vestara& p = open(std::string("<Width>320</Width><Height>200</Height><ClearColor>3366cc</ClearColor>"
                                      "<Antialiasing>") + aa + "</Antialiasing>");
        const CQuenda* q = p.getVestaraTree()->getQuenda();
        ASSERT_TRUE(q->Vgs()->HasWindow());
        q->Vgs()->RenderScene(nullptr, nullptr, 0);
        int w = 0, h = 0;
        const std::vector<uint8_t> rgba = frame(w, h);
        ASSERT_EQ(w, 320);
        ASSERT_EQ(h, 200);
        // The first, middle and last pixels. At 320 by 200 these are 0, 32160 (row 100, column
        // 160) and 63999, each times 4 to reach its red byte.
        for (size_t at : {size_t(0), size_t(w * h / 2 + w / 2), size_t(w * h - 1)}) {
            EXPECT_EQ(rgba[at * 4 + 0], 0x33);
            EXPECT_EQ(rgba[at * 4 + 1], 0x66);
            EXPECT_EQ(rgba[at * 4 + 2], 0xcc);
        }
    }
}

TEST_F(WindowTest, SetXOptionsRegistersTheScreenSizeAndSetsTheEngineUp) {
    // Tracing must be on before open, because the expected calls are made while the options load.
    quenda::seams::enableTrace(true);
    Vestara& p = open("<Width>256</Width><Height>128</Height><BilinealFiltering>FALSE</BilinealFiltering>"
                      "<Antialiasing>TRUE</Antialiasing><Title>Trace</Title>");
    EXPECT_FLOAT_EQ(XConstantsManager::Instance().getFloat("SCREEN_WIDTH"), 256);
    EXPECT_FLOAT_EQ(XConstantsManager::Instance().getFloat("SCREEN_HEIGHT"), 128);
    const CQuenda* q = p.getVestaraTree()->getQuenda();
    EXPECT_FALSE(q->H3d()->GetBilinealFiltering());
    EXPECT_TRUE(q->H3d()->GetAntialias());
    EXPECT_EQ(q->O3d()->LightingEnabled(), 1);
    // The whole list is compared, so an added, missing or reordered call fails. The size, title,
    // filtering and antialiasing come from the options above; no clear colour is given there, and
    // it is set to 0.
    const std::vector<std::string> expected = {
        "CXMem.InitHeap(52428800, 0)",
        "CXVgs.Init(1)",
        "CXFsf.Init(1048576)",
        "CXVgs.SelectGraphMode(256, 128, 0, 0, Trace, own, 1, 0, 2, 0, 1)",
        "CXH3d.Init()",
        "CXVgs.SetClearColor(0)",
        "CXVgs.CreateLayer3D()",
        "CXVgs.SetLayerProperty(1, 1, 0, 0)",
        "CXH3d.SetBilinealFiltering(0)",
        "CXO3d.EnableLighting(1)",
        "CXH3d.SetAntialias(1)",
    };
    EXPECT_EQ(quenda::seams::traceLines(), expected);
}

TEST_F(WindowTest, AFrameIsReadBackAtTheConfiguredSizeWhateverTheWindow) {
    Vestara& p = open("<Width>64</Width><Height>48</Height><ClearColor>ff0000</ClearColor><FullScreen>TRUE</FullScreen>");
    const CQuenda* q = p.getVestaraTree()->getQuenda();
    // Scaled into the window, also through the antialiasing filter.
    for (const bool antialias : {false, true}) {
        SCOPED_TRACE(antialias);
        // Switched on the running engine, without loading the options again.
        q->H3d()->SetAntialias(antialias);
        q->Vgs()->SetClearColor(0xff0000);
        q->Vgs()->RenderScene(nullptr, nullptr, 0);
        // The second colour tells a fresh frame from a stale one: green must be read back, and a
        // leftover red frame would fail.
        q->Vgs()->SetClearColor(0x00ff00);
        q->Vgs()->RenderScene(nullptr, nullptr, 0);
        int w = 0, h = 0;
        const std::vector<uint8_t> rgba = frame(w, h);
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 48);
        EXPECT_EQ(rgba[1], 0xff);
        EXPECT_EQ(rgba[0], 0);
    }
    // Two passes of two renders each make 4, so neither loading the options nor reading a frame
    // back counts as presenting.
    EXPECT_EQ(q->Vgs()->FramesPresented(), 4u);
}

TEST_F(WindowTest, AShowPackedInAZipLoadsItsFilesFromTheArchive) {
    ZipWriter zip;
    for (const char* name : {"torus.obj", "torus.mtl", "checker.png", "gold.mtl", "stripes.png"}) {
        // Entries are stored with forward slashes while the script asks for "data\\torus.obj", so
        // the lookup has to accept either separator.
        zip.add(std::string("data/") + name, readFile(fixturePath(std::string("shows/sample/data/") + name)));
    }
    zip.save(dir.file("show.wyx"));
    const std::string options = dir.write(
        "options.xml", "<Options><Screen><Width>64</Width><Height>64</Height></Screen>"
                       "<XFsf><Init>1</Init><PackWyx>" + dir.file("show.wyx") + "</PackWyx></XFsf></Options>");
    player.loadXOptions(options.c_str());
    // Only the script is on disk; the show is played from its folder.
    dir.write(
        "script/demo.zrk",
        "<ZRK><Resources><Object><Name>t</Name><FileName>data\\torus.obj</FileName></Object>"
        "<Material><Name>m</Name><FileName>data\\gold.mtl</FileName><Object>t</Object></Material>"
        "<Texture><Name>x</Name><FileName>data\\checker.png</FileName></Texture></Resources></ZRK>");
    char previous[4096];
    // The working folder belongs to the whole process, so it is saved here and put back right
    // after the script has loaded; otherwise later tests would run from the temporary folder.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    player.loadVestaraTree("script\\demo.zrk");
    ASSERT_EQ(chdir(previous), 0);
    const CQuenda* q = player.getVestaraTree()->getQuenda();
    XResourceManagerClass& resources = XResourceManager::Instance();
    const uint32_t torus = resources.getXResource(std::string("t"))->getQuendaHandle();
    EXPECT_GT(q->O3d()->GetNumberOfFaces(torus), 1000u);
    EXPECT_NE(resources.getXResource(std::string("m"))->getQuendaHandle(), 0u);
    int w = 0, h = 0;
    EXPECT_TRUE(q->H3d()->GetTextureSize(resources.getXResource(std::string("x"))->getQuendaHandle(), &w, &h));
    uint32_t textures[3];
    // The material in the script names t as its object, so slot 0 of the torus must hold the
    // texture that gold.mtl brought.
    ASSERT_TRUE(q->O3d()->GetMaterialTextured(torus, 0, textures, nullptr));
    // This overwrites the width read for the checker texture, so the check below is about the
    // torus's texture alone.
    EXPECT_TRUE(q->H3d()->GetTextureSize(textures[0], &w, &h));
    EXPECT_EQ(w, 64) << "the gold material's stripes, from the archive";
}

}  // namespace
