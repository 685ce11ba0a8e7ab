// Shader planes in the shared format, drawn and read back as pixels.
#include <gtest/gtest.h>

#include "GlTest.h"
#include "core/XGlobalTimeManager.h"
#include "music/XMusicValues.h"
#include "resources/XResourceManagerClass.h"
#include "resources/XShaderPlaneResource.h"
#include "script/VestaraTree.h"
#include "script/XScriptContext.h"
#include "timeline/XEffect.h"
#include "timeline/XEffectManagerClass.h"

namespace {

// Runs GLSL shaders as planes of a show and compares the pixels with values worked out by hand. A
// test writes shader files, builds a script from effect() and plane(), loads it, usually checks
// that no problem was collected, then draws effects in the order named and reads the frame. draw()
// sets the show time from its argument and holds the effects' progress at 0.5; drawAt() presents
// the result as well. Frames count rows from the top while fragCoord counts from the bottom, as
// this gradient shows.
const char* const kGradient =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "    fragColor = vec4(fragCoord / iResolution.xy, 0.0, 0.0);\n"
    "}\n";

// An effect that draws the resource of its name.
std::string effect(const std::string& name, const std::string& modifiers = "") {
    // Without modifiers the element is left out altogether.
    return "<Effect><Name>" + name + "</Name><Resource>" + name + "</Resource>" +
           (modifiers.empty() ? "" : "<Modifiers>" + modifiers + "</Modifiers>") + "</Effect>";
}

// `more` goes inside the element, for the channels, uniforms and buffer of a plane.
std::string plane(const std::string& name, const std::string& file, const std::string& more = "") {
    return "<ShaderPlane><Name>" + name + "</Name><FileName>" + file + "</FileName>" + more + "</ShaderPlane>";
}

class ShaderPlaneTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        open(200, 200);
        tree.setQuenda(&quenda);
    }
    void load(const std::string& resources, const std::string& effects) {
        const std::string path = dir.write("script/demo.zrk", "<ZRK><Resources>" + resources +
                                                                  "</Resources><Curves><XWave><Name>linear</Name>"
                                                                  "<Wave><Type>XWAVE_INPUT</Type><Operation>ADD"
                                                                  "</Operation><Amplitude>1</Amplitude></Wave>"
                                                                  "</XWave></Curves><Effects>" +
                                                                  effects + "</Effects></ZRK>");
        // Problems are collected while `collect` lives, that is during this loading alone; a test
        // that reloads a shader needs a collector of its own. The files they name are given
        // relative to the directory, as in shaders/bad.glsl.
        XScriptContext::Collect collect(problems, "script/demo.zrk", dir.path() + "/");
        loadSections(tree, path);
    }
    // Draws the effects at show time `t`, at 0.5 of their length.
    void draw(float t, std::initializer_list<const char*> names) {
        tree.getMusic().setTime(t);
        // No timeline runs here, so the effect's time and length are set by hand, to agree with
        // the 0.5 of 1.0 given to draw().
        XGlobalTimeManager::EffectTime = 0.5f;
        XGlobalTimeManager::TotalEffectTime = 1.0f;
        for (const char* name : names) XEffectManager::Instance().getEffect(name)->draw(0.5f, 1.0f);
    }
    // The same, presented.
    Frame drawAt(float t, std::initializer_list<const char*> names) {
        draw(t, names);
        return present();
    }
    // The first problem as text, for the message of a failed check.
    std::string said() const { return problems.empty() ? "" : problems.all().front().describe(); }
    VestaraTree tree;
    XProblemList problems;
};

TEST_F(ShaderPlaneTest, AGradientFromFragCoordRunsUpFromTheBottomLeft) {
    dir.write("shaders/gradient.glsl", kGradient);
    load(plane("gradient", "shaders/gradient.glsl"), effect("gradient"));
    ASSERT_TRUE(problems.empty()) << said();
    const Frame f = drawAt(0, {"gradient"});
    // Pixel centres: the first column is at 0.5 of 200; the plane is opaque though the shader left alpha 0.
    EXPECT_TRUE(near(f.at(0, 199), {0, 0, 0}, 2)) << f.at(0, 199);
    // Column 199 is at 199.5 / 200 of the width, and 0.9975 * 255 is 254, not 255.
    EXPECT_TRUE(near(f.at(199, 199), {254, 0, 0}, 2)) << f.at(199, 199);
    EXPECT_TRUE(near(f.at(0, 0), {0, 254, 0}, 2)) << "the top row is the highest: " << f.at(0, 0);
    // Row 100 from the top is 99.5 from the bottom: 99.5 / 200 * 255 is 127, one less than the 128
    // of column 100, which is at 100.5.
    EXPECT_TRUE(near(f.at(100, 100), {128, 127, 0}, 2)) << f.at(100, 100);
}

TEST_F(ShaderPlaneTest, TheStandardInputsReachTheShaderAsAuthorsWriteIt) {
    // A byte-order mark, a guard for GL ES, and a main of its own for other sites, left alone.
    dir.write("shaders/time.glsl",
              "\xEF\xBB\xBF#ifdef GL_ES\nprecision mediump float;\n#endif\n"
              "void mainImage(out vec4 c, vec2 p) {\n"
              "    c = vec4(fract(iTime), iResolution.x / 400.0, HW_PERFORMANCE == 1 ? iMouse.x + 1.0 : 0.0, 0.0);\n"
              "}\n"
              "#ifdef STANDALONE\nvoid main() {}\n#endif\n");
    load(plane("time", "shaders/time.glsl"), effect("time"));
    ASSERT_TRUE(problems.empty()) << said();
    // The whole seconds fall away: 0.25 * 255 is 64, and half a second later 0.75 * 255 is 191. A
    // width of 200 over 400 gives the 128, and a blue of 0 would mean that HW_PERFORMANCE is not
    // 1.
    EXPECT_TRUE(near(drawAt(10.25f, {"time"}).at(50, 50), {64, 128, 255}, 2));
    EXPECT_TRUE(near(drawAt(10.75f, {"time"}).at(50, 50), {191, 128, 255}, 2));
}

TEST_F(ShaderPlaneTest, UniformsFollowCurvesAndValues) {
    // The shader uses uSpeed and uGain without declaring them, so the declarations have to come
    // from the Uniform elements.
    dir.write("shaders/u.glsl", "void mainImage(out vec4 c, vec2 p) { c = vec4(uSpeed, uGain, 0.0, 1.0); }\n");
    load(plane("u", "shaders/u.glsl",
               "<Uniform><Name>uSpeed</Name><Curve>linear</Curve></Uniform>"
               "<Uniform><Name>uGain</Name><Value>0.25</Value></Uniform>"),
         effect("u"));
    ASSERT_TRUE(problems.empty()) << said();
    // The curve takes the effect's progress, 0.5 here.
    EXPECT_TRUE(near(drawAt(0, {"u"}).at(50, 50), {128, 64, 0}, 2));
}

TEST_F(ShaderPlaneTest, ATextureChannelReadsUpright) {
    // Red above and blue below, so a flipped image cannot pass. The shader samples at p /
    // iResolution, which grows upwards, and the upper half must still come out on top.
    writePng(dir.file("half.png"), 16, 16, [](int, int y) { return y < 8 ? Rgb{220, 0, 0} : Rgb{0, 0, 220}; });
    dir.write("shaders/show.glsl",
              "void mainImage(out vec4 c, in vec2 p) { c = texture(iChannel0, p / iResolution.xy); }\n");
    load("<Texture><Name>half</Name><FileName>half.png</FileName></Texture>" +
             plane("show", "shaders/show.glsl", "<Channel0>half</Channel0>"),
         effect("show"));
    ASSERT_TRUE(problems.empty()) << said();
    const Frame f = drawAt(0, {"show"});
    EXPECT_TRUE(near(f.at(100, 50), {220, 0, 0}, 3)) << "the image's top at the top: " << f.at(100, 50);
    EXPECT_TRUE(near(f.at(100, 150), {0, 0, 220}, 3)) << f.at(100, 150);
}

TEST_F(ShaderPlaneTest, ARenderTextureChannelReadsWhatWasDrawnIntoIt) {
    writePng(dir.file("green.png"), 4, 4, [](int, int) { return Rgb{0, 200, 0}; });
    // The swizzle moves green into red: (0, 200, 0) becomes (200, 0, 0). Green on the screen would
    // be the fill itself; red proves that the shader read it from the render texture, which
    // `capture` has to fill before `show` is drawn.
    dir.write("shaders/show.glsl",
              "void mainImage(out vec4 c, in vec2 p) { c = texture(iChannel2, p / iResolution.xy).gbra; }\n");
    load("<Texture><Name>green</Name><FileName>green.png</FileName></Texture>"
         "<Plane2D><Name>fill</Name><Width>200</Width><Height>200</Height></Plane2D>"
         "<RenderTexture><Name>rt</Name><Width>64</Width><Height>64</Height></RenderTexture>" +
             plane("show", "shaders/show.glsl", "<Channel2>rt</Channel2>"),
         effect("fill", "<LinkToTexture><Stage><Index>0</Index><Texture>green</Texture></Stage>"
                        "<Operation>TEXMOD_NONE</Operation></LinkToTexture>") +
             "<Effect><Name>capture</Name><Resource>rt</Resource><Modifiers><LinkEffectsToRTT><Effects><E>fill</E>"
             "</Effects></LinkEffectsToRTT></Modifiers></Effect>" +
             effect("show"));
    ASSERT_TRUE(problems.empty()) << said();
    EXPECT_TRUE(near(drawAt(0, {"capture", "show"}).at(100, 100), {200, 0, 0}, 3)) << "green read, shown as red";
}

TEST_F(ShaderPlaneTest, TheFrameChannelInvertsWhatTheLayersBelowDrew) {
    writePng(dir.file("green.png"), 4, 4, [](int, int) { return Rgb{0, 200, 0}; });
    dir.write("shaders/invert.glsl",
              "void mainImage(out vec4 c, in vec2 p) { c = 1.0 - texture(iChannel0, p / iResolution.xy); }\n");
    load(
        "<Texture><Name>green</Name><FileName>green.png</FileName></Texture>"
        "<Plane2D><Name>left</Name><Width>100</Width><Height>200</Height></Plane2D>" +
            plane("invert", "shaders/invert.glsl", "<Channel0>frame</Channel0>"),
        effect("left",
               "<LinkToTexture><Stage><Index>0</Index><Texture>green</Texture></Stage>"
               "<Operation>TEXMOD_NONE</Operation></LinkToTexture>") +
            effect("invert"));
    ASSERT_TRUE(problems.empty()) << said();
    // `left` is drawn first and covers columns 0 to 99. There the inverse of (0, 200, 0) is (255,
    // 55, 255); on the right the black clear colour turns white.
    const Frame f = drawAt(0, {"left", "invert"});
    EXPECT_TRUE(near(f.at(50, 100), {255, 55, 255}, 3)) << f.at(50, 100);
    EXPECT_TRUE(near(f.at(150, 100), {255, 255, 255}, 3)) << f.at(150, 100);
}

// A frame drawn straight into the window, as a player that only shows
// frames has them, looks as it does through the frame target.
TEST_F(ShaderPlaneTest, FramesStraightInTheWindowLookAsThroughTheFrameTarget) {
    dir.write("shaders/gradient.glsl", kGradient);
    // Stripes laid over the gradient with TEXMOD_ADDSMOOTH bring blending into the comparison. x *
    // 30 reaches 210 at most, so each channel stays within a byte.
    writePng(dir.file("stripes.png"), 8, 8, [](int x, int) { return Rgb{x * 30, 200, 255 - x * 30}; });
    load(plane("gradient", "shaders/gradient.glsl") +
             "<Texture><Name>stripes</Name><FileName>stripes.png</FileName></Texture>"
             "<Plane2D><Name>left</Name><Width>100</Width><Height>150</Height></Plane2D>",
         effect("gradient") + effect("left",
                                     "<LinkToTexture><Stage><Index>0</Index><Texture>stripes</Texture></Stage>"
                                     "<Operation>TEXMOD_ADDSMOOTH</Operation></LinkToTexture>"));
    ASSERT_TRUE(problems.empty()) << said();
    CXVgs* vgs = quenda.Vgs();
    const Frame framed = drawAt(0.5f, {"gradient", "left"});
    vgs->DrawIntoWindow(true);
    draw(0.5f, {"gradient", "left"});
    // The window is read before RenderScene() presents it, as the content of a back buffer is
    // undefined after a swap.
    const Frame window = windowPicture();
    vgs->RenderScene(nullptr, nullptr, 0);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_FALSE(vgs->ReadFrame(rgba, w, h)) << "the frame went to the window straight";
    ASSERT_EQ(window.rgba.size(), framed.rgba.size());
    for (size_t i = 0; i < framed.rgba.size(); ++i) {
        if (i % 4 == 3) continue;  // a window may have no alpha
        ASSERT_EQ(window.rgba[i], framed.rgba[i]) << "byte " << i << " of the picture";
    }

    // Faded as it ends, a frame goes through the pass after all.
    auto faded = [&](bool straight) {
        vgs->DrawIntoWindow(straight);
        // The picture is drawn at full alpha and the fade set after it, before presenting, so it
        // is the finished frame that fades. The 255 also undoes the 128 left by the call before.
        quenda.H3d()->SetGlobalAlpha(255);
        draw(0.5f, {"gradient", "left"});
        quenda.H3d()->SetGlobalAlpha(128);
        return present();
    };
    const Frame fadedFramed = faded(false);
    // With the fade the frame can be read back through present() although drawing into the window
    // was asked for, and it is the same to the byte, alpha included.
    EXPECT_EQ(faded(true).rgba, fadedFramed.rgba);
}

// A show that reads its frame as it draws keeps drawing into a frame of
// its own, even for a player that would draw straight into the window.
TEST_F(ShaderPlaneTest, TheFrameChannelKeepsTheFrameTarget) {
    dir.write("shaders/invert.glsl",
              "void mainImage(out vec4 c, in vec2 p) { c = 1.0 - texture(iChannel0, p / iResolution.xy); }\n");
    load(plane("invert", "shaders/invert.glsl", "<Channel0>frame</Channel0>"), effect("invert"));
    ASSERT_TRUE(problems.empty()) << said();
    // Inverted, 0x10, 0x20 and 0x30 become 0xFF less each: 0xEF, 0xDF and 0xCF.
    quenda.Vgs()->SetClearColor(0x102030);
    quenda.Vgs()->DrawIntoWindow(true);
    // Each of the three frames has to start from the clear colour. Had one read the picture of the
    // frame before it, it would have inverted it back to 0x102030.
    for (int k = 0; k < 3; ++k) {
        const Frame f = drawAt(0, {"invert"});
        ASSERT_FALSE(f.rgba.empty()) << "frame " << k << " is read back";
        EXPECT_TRUE(near(f.at(100, 100), {0xEF, 0xDF, 0xCF}, 1)) << f.at(100, 100);
    }
}

// A plane over the whole screen spares the frame its clear, but not one
// that leaves pixels out.
TEST_F(ShaderPlaneTest, WhatAShaderDiscardsShowsTheClearColour) {
    dir.write("shaders/white.glsl", "void mainImage(out vec4 c, vec2 p) { c = vec4(1.0); }\n");
    dir.write("shaders/right.glsl",
              "void mainImage(out vec4 c, vec2 p) { if (p.x < 100.0) discard; c = vec4(1.0); }\n");
    load(plane("white", "shaders/white.glsl") + plane("right", "shaders/right.glsl"),
         effect("white") + effect("right"));
    ASSERT_TRUE(problems.empty()) << said();
    quenda.Vgs()->SetClearColor(0x102030);
    for (bool straight : {false, true}) {
        quenda.Vgs()->DrawIntoWindow(straight);
        // White frames go first: if the clear were still spared for the plane after them, the
        // pixels it discards would show leftover white.
        for (int k = 0; k < 3; ++k) {
            draw(0, {"white"});
            quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
        }
        draw(0, {"right"});
        const Frame f = straight ? windowPicture() : present();
        // present() has read and shown the frame already, while the window's picture is read first
        // and has yet to be presented.
        if (straight) quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
        EXPECT_TRUE(near(f.at(50, 100), {0x10, 0x20, 0x30}, 0)) << straight << " " << f.at(50, 100);
        EXPECT_EQ(f.brightness(150, 100), 765) << straight;
    }
}

// A frame begun by a plane over the whole screen has its depth cleared all
// the same before 3D objects are drawn over the plane.
TEST_F(ShaderPlaneTest, ObjectsOverAWholeScreenPlaneMeetAClearedDepth) {
    dir.write("shaders/dark.glsl", "void mainImage(out vec4 c, vec2 p) { c = vec4(0.0, 0.0, 0.2, 1.0); }\n");
    load(plane("dark", "shaders/dark.glsl"), effect("dark"));
    ASSERT_TRUE(problems.empty()) << said();
    const uint32_t sphere = quenda.O3d()->LoadObject(fixturePath("shows/sample/data/sphere.obj").c_str());
    ASSERT_NE(sphere, 0u);
    const Vector3 nearEye{0, 0, -30}, farEye{0, 0, -100}, at{0, 0, 0};
    for (bool straight : {false, true}) {
        quenda.Vgs()->DrawIntoWindow(straight);
        // Near, the sphere leaves small depths; far, it lies behind them.
        quenda.H3d()->SetCameraPosition(&nearEye, &at, nullptr);
        draw(0, {"dark"});
        quenda.O3d()->DrawAllObject(sphere, 3);
        quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
        quenda.H3d()->SetCameraPosition(&farEye, &at, nullptr);
        draw(0, {"dark"});
        quenda.O3d()->DrawAllObject(sphere, 3);
        const Frame f = straight ? windowPicture() : present();
        if (straight) quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
        // Leftover depths would hide the far sphere, and the centre would show the plane, whose
        // brightness is just 0.2 * 255 = 51.
        EXPECT_GT(f.brightness(100, 100), 300) << straight << " " << f.at(100, 100);
        EXPECT_TRUE(near(f.at(5, 5), {0, 0, 51}, 1)) << straight << " " << f.at(5, 5);
    }
}

TEST_F(ShaderPlaneTest, SelfFeedbackCountsFramesOncePerFrame) {
    // Red adds 10 to the pixel this plane wrote in the frame before, which texelFetch reads
    // unfiltered; green is ten times the frame's number, counted from 0; blue is the time since
    // the last frame.
    dir.write("shaders/count.glsl",
              "void mainImage(out vec4 c, in vec2 p) {\n"
              "    vec4 last = texelFetch(iChannel0, ivec2(p), 0);\n"
              "    c = vec4(last.r + 10.0 / 255.0, float(iFrame) * 10.0 / 255.0, iTimeDelta, 1.0);\n"
              "}\n");
    // The glow draws the plane four more times a frame: the count moves once a frame all the same.
    load(plane("plain", "shaders/count.glsl", "<Channel0>self</Channel0>") +
             plane("glowing", "shaders/count.glsl", "<Channel0>self</Channel0>"),
         effect("plain") +
             effect("glowing", "<LinkToPlane2dGlow><PosStart>0,0</PosStart><PosEnd>0,0</PosEnd></LinkToPlane2dGlow>"));
    ASSERT_TRUE(problems.empty()) << said();
    Frame f;
    for (int k = 0; k < 5; ++k) f = drawAt(k * 0.1f, {"plain"});
    // The fifth frame has added 10 five times and has the number 4, so red is 50 and green 40; 0.1
    // s * 255 is 26.
    EXPECT_TRUE(near(f.at(100, 100), {50, 40, 26}, 2)) << f.at(100, 100);
    for (int k = 0; k < 5; ++k) f = drawAt(k * 0.1f, {"glowing"});
    // The copies lie on top of each other and add up: 5 * 50 = 250, 5 * 40 = 200 and 5 * 25.5 =
    // 128.
    EXPECT_TRUE(near(f.at(100, 100), {250, 200, 128}, 4)) << "five copies of the fifth frame: " << f.at(100, 100);
    // The reset empties the plane's own picture and its counters: red is back at one step, the
    // frame number at 0, and no time has passed since a frame before.
    quenda.Vgs()->ResetDrawingState();
    f = drawAt(1.0f, {"plain"});
    EXPECT_TRUE(near(f.at(100, 100), {10, 0, 0}, 2)) << "a reset starts the count again: " << f.at(100, 100);
}

TEST_F(ShaderPlaneTest, TwoBuffersFeedAThird) {
    dir.write("shaders/a.glsl", "void mainImage(out vec4 c, vec2 p) { c = vec4(0.2, 0.0, 0.0, 1.0); }\n");
    // This buffer takes `a` as a channel for its size alone: iChannelResolution[0].x is 32, and 32
    // / 255 comes out as a blue of 32.
    dir.write("shaders/b.glsl",
              "void mainImage(out vec4 c, vec2 p) { c = vec4(0.0, 0.6, iChannelResolution[0].x / 255.0, 1.0); }\n");
    dir.write("shaders/sum.glsl",
              "void mainImage(out vec4 c, vec2 p) {\n"
              "    vec2 uv = p / iResolution.xy;\n"
              "    c = texture(iChannel0, uv) + texture(iChannel1, uv);\n"
              "}\n");
    // `sum` names its two channels before the planes they stand for are declared, so the order in
    // the script must not matter.
    load(plane("sum", "shaders/sum.glsl", "<Channel0>a</Channel0><Channel1>b</Channel1>") +
             plane("a", "shaders/a.glsl", "<Buffer><Width>32</Width><Height>16</Height></Buffer>") +
             plane("b", "shaders/b.glsl", "<Buffer/><Channel0>a</Channel0>"),
         effect("a") + effect("b") + effect("sum"));
    ASSERT_TRUE(problems.empty()) << said();
    // The buffers are filled before the plane that reads them is drawn. The sum is red 0.2 * 255 =
    // 51 from `a`, and green 0.6 * 255 = 153 and blue 32 from `b`.
    const Frame f = drawAt(0, {"a", "b", "sum"});
    EXPECT_TRUE(near(f.at(100, 100), {51, 153, 32}, 2)) << f.at(100, 100);
    const Frame buffersOnly = drawAt(0, {"a", "b"});
    EXPECT_TRUE(near(buffersOnly.at(100, 100), {0, 0, 0}, 0)) << "buffers draw nothing on screen";
}

TEST_F(ShaderPlaneTest, TheMusicChannelHoldsSpectrumAndWaveformRows) {
    // The two rows of the channel are sampled at their middles, 0.25 and 0.75 of the height. Blue
    // is full for a texture 512 wide and 2 high: 1 - 1 + 1.
    dir.write("shaders/m.glsl",
              "void mainImage(out vec4 c, vec2 p) {\n"
              "    c = vec4(texture(iChannel0, vec2(0.3, 0.25)).x, texture(iChannel0, vec2(0.3, 0.75)).x,\n"
              "             iChannelResolution[0].x / 512.0 - iChannelResolution[0].y / 2.0 + 1.0, 1.0);\n"
              "}\n");
    load(plane("m", "shaders/m.glsl", "<Channel0>music</Channel0>"), effect("m"));
    ASSERT_TRUE(problems.empty()) << said();
    // Without music: a silent spectrum, and the waveform at its middle.
    EXPECT_TRUE(near(drawAt(1, {"m"}).at(50, 50), {0, 128, 255}, 2));
}

TEST_F(ShaderPlaneTest, APlaneModifierMovesTheShader) {
    dir.write("shaders/white.glsl", "void mainImage(out vec4 c, vec2 p) { c = vec4(1.0); }\n");
    load(
        "<Constants><Float><Name>SCREEN_WIDTH</Name><Value>200</Value></Float>"
        "<Float><Name>SCREEN_HEIGHT</Name><Value>200</Value></Float></Constants>" +
            plane("white", "shaders/white.glsl"),
        effect("white",
               "<LinkToPlane2dPosition><PosStart>100,0</PosStart><PosEnd>100,0</PosEnd>"
               "</LinkToPlane2dPosition>"));
    // Start and end are the same, so the plane lies 100 pixels to the right at whatever progress:
    // column 50 keeps the clear colour and column 150 is white, 3 * 255 = 765.
    const Frame f = drawAt(0, {"white"});
    EXPECT_EQ(f.brightness(50, 100), 0);
    EXPECT_EQ(f.brightness(150, 100), 765);
}

TEST_F(ShaderPlaneTest, ACompileErrorIsAtItsLineInTheFile) {
    // The comment puts the faulty line third. The line reported has to count from the top of this
    // file, whatever declarations are put before its text for the compiler.
    dir.write("shaders/bad.glsl",
              "// a comment\n"
              "void mainImage(out vec4 c, vec2 p) {\n"
              "    c = vec4(undefinedThing, 0.0, 0.0, 1.0);\n"
              "}\n");
    load(plane("bad", "shaders/bad.glsl"), effect("bad"));
    ASSERT_FALSE(problems.empty());
    const XProblem& p = problems.all().front();
    EXPECT_EQ(p.file, "shaders/bad.glsl");
    EXPECT_EQ(p.line, 3) << p.describe();
    EXPECT_NE(p.text.find("undefinedThing"), std::string::npos) << p.describe();
    EXPECT_EQ(drawAt(0, {"bad"}).brightness(100, 100), 0) << "a shader that does not compile draws nothing";
}

TEST_F(ShaderPlaneTest, ABrokenSaveKeepsTheLastGoodShaderDrawing) {
    const std::string file =
        dir.write("shaders/colour.glsl", "void mainImage(out vec4 c, vec2 p) { c = vec4(1, 0, 0, 1); }\n");
    load(plane("colour", "shaders/colour.glsl"), effect("colour"));
    auto* shader = dynamic_cast<XShaderPlaneResource*>(XResourceManager::Instance().getXResource("colour"));
    ASSERT_NE(shader, nullptr);
    dir.write("shaders/colour.glsl", "void mainImage(out vec4 c, vec2 p) {\n c = vec4(0, 0, 1, 1) +; }\n");
    // A list of its own, because the collector of load() has ended and `problems` holds what the
    // first loading said.
    XProblemList reloaded;
    {
        XScriptContext::Collect collect(reloaded, "script/demo.zrk", dir.path() + "/");
        // True means that the plane reads this file, not that the new text compiled; a file it
        // does not read gives false, as the last check shows.
        EXPECT_TRUE(shader->reloadIfReads(file));
    }
    ASSERT_FALSE(reloaded.empty());
    EXPECT_EQ(reloaded.all().front().line, 2) << reloaded.all().front().describe();
    // The broken text did not replace the program, so the red of the first save is still drawn
    // until the next good save takes over.
    EXPECT_TRUE(near(drawAt(0, {"colour"}).at(100, 100), {255, 0, 0}, 0));
    dir.write("shaders/colour.glsl", "void mainImage(out vec4 c, vec2 p) { c = vec4(0, 1, 0, 1); }\n");
    EXPECT_TRUE(shader->reloadIfReads(file));
    EXPECT_TRUE(near(drawAt(0, {"colour"}).at(100, 100), {0, 255, 0}, 0));
    EXPECT_FALSE(shader->reloadIfReads(dir.file("shaders/other.glsl")));
}

}  // namespace
