// What the screen-plane, particle and scene-wide effects put on screen.
#include <gtest/gtest.h>

#include "GlTest.h"
#include "script/VestaraTree.h"
#include "timeline/XEffect.h"
#include "timeline/XEffectManagerClass.h"

namespace {

// Draws effects from a small script and reads single pixels of the frame back. SetUp opens a 200
// by 200 window and writes four one-colour images; load() wraps a test's resources and effects in
// a script that names those images and a curve giving back its input; drawAt() then draws the
// effects in the order named and presents them. A test has to load before it draws, since drawAt()
// looks the effects up by name.
class ShowPixelsTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        open(200, 200);
        tree.setQuenda(&quenda);
        // Each image is one flat colour, so a pixel read back tells which texture was drawn,
        // wherever on it the sample falls. The first of each pair is both the file's name here and
        // the texture's name in load().
        for (const auto& c : {std::make_pair("red", Rgb{220, 0, 0}), std::make_pair("green", Rgb{0, 220, 0}),
                              std::make_pair("blue", Rgb{0, 0, 220}), std::make_pair("white", Rgb{255, 255, 255})}) {
            writePng(dir.file(std::string(c.first) + ".png"), 4, 4, [c](int, int) { return c.second; });
        }
    }
    void load(const std::string& resources, const std::string& effects) {
        const std::string textures =
            "<Texture><Name>red</Name><FileName>red.png</FileName></Texture>"
            "<Texture><Name>green</Name><FileName>green.png</FileName></Texture>"
            "<Texture><Name>blue</Name><FileName>blue.png</FileName></Texture>"
            "<Texture><Name>white</Name><FileName>white.png</FileName></Texture>";
        const std::string path = dir.write("script/demo.zrk", "<ZRK><Resources>" + textures + resources +
                                                                   "</Resources><Curves><XWave><Name>linear</Name><Wave>"
                                                                   "<Type>XWAVE_INPUT</Type><Operation>ADD</Operation>"
                                                                   "<Amplitude>1</Amplitude></Wave></XWave></Curves>"
                                                                   "<Effects>" + effects + "</Effects></ZRK>");
        loadSections(tree, path);
    }
    Frame drawAt(float t, std::initializer_list<const char*> names) {
        // The order of the names is the order of drawing: an effect that fills a texture has to
        // come before one that shows it.
        for (const char* name : names) XEffectManager::Instance().getEffect(name)->draw(t, 1.0f);
        return present();
    }
    static std::string textured(const char* texture, const char* operation = "TEXMOD_NONE") {
        return std::string("<LinkToTexture><Stage><Index>0</Index><Texture>") + texture +
               "</Texture></Stage><Operation>" + operation + "</Operation></LinkToTexture>";
    }
    VestaraTree tree;
};

TEST_F(ShowPixelsTest, ScratchingShowsTheTextureItsOrderNames) {
    load("<Plane2D><Name>film</Name><Width>200</Width><Height>200</Height></Plane2D>",
         "<Effect><Name>scratch</Name><Resource>film</Resource><Modifiers><LinkToScratching><Textures><T>red</T><T>green</T>"
         "<T>blue</T></Textures><Order><I>2</I><I>0</I><I>1</I></Order><Curve>linear</Curve></LinkToScratching>"
         "</Modifiers></Effect>");
    // The curve gives its input back, so the three times fall in the first, second and last third
    // of the order 2, 0, 1. At 0.5 the second entry applies, 0, which is the first texture of the
    // list, red.
    const struct {
        float t;
        Rgb colour;
    } cases[] = {{0.1f, {0, 0, 220}}, {0.5f, {220, 0, 0}}, {0.9f, {0, 220, 0}}};
    for (const auto& c : cases) {
        const Frame f = drawAt(c.t, {"scratch"});
        EXPECT_TRUE(near(f.at(100, 100), c.colour, 2)) << c.t << ": " << f.at(100, 100);
    }
}

TEST_F(ShowPixelsTest, AnEffectDrawnIntoATextureShowsInsideIt) {
    load("<Plane2D><Name>fill</Name><Width>200</Width><Height>200</Height></Plane2D>"
         "<Plane2D><Name>screen</Name><Width>100</Width><Height>100</Height><UpLeftCorner>50,50</UpLeftCorner></Plane2D>"
         "<RenderTexture><Name>rt</Name><Width>64</Width><Height>64</Height></RenderTexture>",
         "<Effect><Name>inner</Name><Resource>fill</Resource><Modifiers>" + textured("green") + "</Modifiers></Effect>"
         "<Effect><Name>capture</Name><Resource>rt</Resource><Modifiers><LinkEffectsToRTT><Effects><E>inner</E>"
         "</Effects></LinkEffectsToRTT></Modifiers></Effect>"
         "<Effect><Name>show</Name><Resource>screen</Resource><Modifiers>" + textured("rt") + "</Modifiers></Effect>");
    // `capture` draws `inner` into the texture before `show` samples it. The screen plane covers
    // 50 to 149 both ways, so (100, 100) lies on it and (20, 20) beside it, where green would mean
    // that the nested effect had also reached the frame itself.
    const Frame f = drawAt(0.5f, {"capture", "show"});
    EXPECT_TRUE(near(f.at(100, 100), {0, 220, 0}, 3)) << "the nested effect, inside the texture: " << f.at(100, 100);
    EXPECT_TRUE(near(f.at(20, 20), {0, 0, 0}, 0)) << "outside the screen plane the frame is not green: " << f.at(20, 20);
}

TEST_F(ShowPixelsTest, GlowCopiesBrightenTheFourDiagonalNeighbours) {
    load("<Plane2D><Name>dot</Name><Width>6</Width><Height>6</Height><UpLeftCorner>97,97</UpLeftCorner></Plane2D>",
         "<Effect><Name>glow</Name><Resource>dot</Resource><Modifiers>" + textured("red") +
             "<LinkToPlane2dGlow><PosStart>20,0</PosStart><PosEnd>20,0</PosEnd></LinkToPlane2dGlow></Modifiers></Effect>");
    // The dot covers 97 to 102. Start and end of the offset are equal, so the time drawn does not
    // matter, and the copies lie 20 pixels off on both axes, for example at 117 to 122.
    const Frame f = drawAt(0.5f, {"glow"});
    EXPECT_GT(f.at(100, 100).r, 200);
    for (const auto& d : {std::make_pair(-20, -20), std::make_pair(-20, 20), std::make_pair(20, -20), std::make_pair(20, 20)}) {
        EXPECT_GT(f.at(100 + d.first, 100 + d.second).r, 200) << d.first << ", " << d.second;
    }
    // At x 120 the copies cover the rows 77 to 82 and 117 to 122, so row 100 stays black.
    EXPECT_EQ(f.brightness(120, 100), 0) << "not straight beside it";
}

TEST_F(ShowPixelsTest, RadialBlurCopiesGrowFromTheCentre) {
    load("<Plane2D><Name>spot</Name><Width>20</Width><Height>20</Height><UpLeftCorner>90,90</UpLeftCorner></Plane2D>",
         "<Effect><Name>still</Name><Resource>spot</Resource><Modifiers>" + textured("white") + "</Modifiers></Effect>"
         "<Effect><Name>blur</Name><Resource>spot</Resource><Modifiers>" + textured("white") +
             "<LinkToPlane2dRadialBlur><ValueStart>3</ValueStart><ValueEnd>3</ValueEnd><Planes>4</Planes>"
             "</LinkToPlane2dRadialBlur></Modifiers></Effect>");
    // The unblurred spot covers 90 to 109 and sets the baseline: 20 pixels from the centre is
    // black without the modifier. At 2.5 times its size the copy reaches 25 pixels from the
    // centre, to 125, which takes in 120 but not 130.
    const Frame still = drawAt(0.5f, {"still"});
    const Frame blurred = drawAt(0.5f, {"blur"});
    EXPECT_EQ(still.brightness(100 + 20, 100), 0);
    EXPECT_GT(blurred.brightness(100 + 20, 100), 600) << "inside the copy at 2.5 times";
    EXPECT_EQ(blurred.brightness(100 + 30, 100), 0) << "beyond the largest copy";
}

TEST_F(ShowPixelsTest, ParticlesAppearAtTheirSource) {
    load("<ParticleSystem><Name>sparks</Name><Texture1>white</Texture1><NPart>10</NPart><PosSource>20,0,0</PosSource>"
         "</ParticleSystem>",
         "<Effect><Name>cloud</Name><Resource>sparks</Resource></Effect>");
    const Frame f = drawAt(0.5f, {"cloud"});
    // 20 units right of the centre, 100 in front of the eye: 35 pixels.
    EXPECT_GT(f.brightness(135, 100), 700) << f.at(135, 100);
    // An empty centre shows that the particles start at PosSource and not at the origin.
    EXPECT_EQ(f.brightness(100, 100), 0);
}

}  // namespace
