// A show as old shows were made: a player model in three MD3 parts with its
// skin file and TGA and JPEG textures, all in a zip, animated from frame 0
// to 40. Its frames, drawn by the frame tool, must show it moving, textured.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Files.h"
#include "ModelFiles.h"
#include "Process.h"

namespace {

const double kPi = 3.14159265358979323846;
// Frames 0 to 40 inclusive, so the motion spans kFrames - 1 = 40 steps: `opened` gives 0 at frame
// 0, 0.5 at 10, 1 at 20 and 0 again at 40.
const int kFrames = 41;

// A limb: a strip of `width` hanging from `pivot` (x, y), turned `degrees`
// away from straight down (toward +x when positive).
void addLimb(KeyframedMesh& mesh, size_t frame, float px, float py, float width, float length, double degrees) {
    // Straight down is (0, -1) because y grows upwards here, so the limb's direction is (sin,
    // -cos). At 90 degrees that is (1, 0), toward +x.
    const double a = degrees * kPi / 180.0;
    const float dx = static_cast<float>(std::sin(a)), dy = static_cast<float>(-std::cos(a));
    // The direction turned by a quarter and scaled to half the width. A leg of width 5 hanging
    // straight down from (-3, 0) gets (2.5, 0), so with length 24 it covers x from -5.5 to -0.5
    // and y from 0 to -24.
    const float sx = -dy * width / 2, sy = dx * width / 2;  // across the strip
    const Point3 corners[4] = {{px - sx, py - sy, 0},
                               {px + sx, py + sy, 0},
                               {px + sx + dx * length, py + sy + dy * length, 0},
                               {px - sx + dx * length, py - sy + dy * length, 0}};
    // Texture coordinates and triangles are shared by all frames, so they are added once. Later
    // frames must add the same limbs in the same order, or the indices would join corners of
    // different limbs. The second limb of a mesh has base 4 and gets the triangles 4-5-6 and
    // 4-6-7.
    if (frame == 0) {
        const uint32_t base = static_cast<uint32_t>(mesh.uv.size());
        mesh.uv.insert(mesh.uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        mesh.triangles.push_back({base, base + 1, base + 2});
        mesh.triangles.push_back({base, base + 2, base + 3});
    }
    // The first limb of a frame makes room for it; further limbs of that frame append their four
    // corners behind.
    if (mesh.frames.size() <= frame) mesh.frames.resize(frame + 1);
    mesh.frames[frame].insert(mesh.frames[frame].end(), corners, corners + 4);
}

// How far the jumping jack has opened at a frame: 0 closed, 1 open (frame 20).
double opened(size_t frame) { return 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(frame) / (kFrames - 1)); }

KeyframedMesh surface(const std::string& name, const std::string& texture) {
    KeyframedMesh s;
    s.name = name;
    s.texture = texture;
    return s;
}

// The files of the zip: three parts, their skin and textures, under the
// folders of a game's archive.
std::vector<std::pair<std::string, std::string>> playerFiles() {
    KeyframedMesh legs = surface("l_legs", "models/players/walker/legs");  // found as legs.tga
    KeyframedMesh torso = surface("u_torso", "models/players/walker/torso.png");  // found as torso.jpg
    KeyframedMesh arms = surface("u_arms", "models/players/walker/arms.tga");
    KeyframedMesh head = surface("h_head", "head");  // the skin names its texture
    for (size_t f = 0; f < kFrames; ++f) {
        const double a = opened(f);
        addLimb(legs, f, -3, 0, 5, 24, -35 * a);
        addLimb(legs, f, 3, 0, 5, 24, 35 * a);
        addLimb(torso, f, 0, 18, 12, 18, 0);
        // Fully open, an arm is turned 160 degrees from straight down, so its end is at about 17 +
        // 16 * 0.94 = 32, above the top of the head at 27. The test's check of the raised hands
        // rests on this.
        addLimb(arms, f, -7, 17, 3, 16, -160 * a);
        addLimb(arms, f, 7, 17, 3, 16, 160 * a);
        addLimb(head, f, 0, 27, 8, 8, 0);
    }
    const std::string folder = "models/players/walker/";
    return {
        {folder + "lower.md3", md3File("lower", {legs})},
        {folder + "upper.md3", md3File("upper", {torso, arms})},
        {folder + "head.md3", md3File("head", {head})},
        {folder + "head_default.skin", "tag_head,\r\nh_head,models/players/walker/Face.TGA\r\n"},
        {folder + "legs.tga", tgaFile(8, 8, 40, 60, 230)},
        {folder + "torso.jpg", jpgFile(8, 8, 40, 210, 40)},
        {folder + "arms.tga", tgaFile(8, 8, 230, 220, 30)},
        {folder + "face.tga", tgaFile(8, 8, 230, 30, 30)},
    };
}

// The effect takes the name of the object it shows, so that `script` can use one word for the
// object, the effect and the layer's reference to it.
std::string objectEffect(const std::string& part) {
    return "<Effect><Name>" + part + "</Name><Resource>" + part +
           "</Resource><Modifiers><LinkToObjAnimation><KeyStart>0</KeyStart><KeyEnd>40</KeyEnd><Curve>linear</Curve>"
           "</LinkToObjAnimation></Modifiers></Effect>";
}

std::string script() {
    std::string resources, effects, layers;
    int order = 0;
    // `part` is a std::string although the list holds literals: two plain literals could not be
    // joined with + below.
    for (const std::string part : {"lower", "upper", "head"}) {
        resources += "<Object><Name>" + part + "</Name><FileName>models\\players\\walker\\" + part +
                     ".md3</FileName></Object>";
        effects += objectEffect(part);
        layers += "<Layer><Order>" + std::to_string(order++) + "</Order><Intervals><Interval><Start>0</Start>"
                  "<End>4</End><Effect>" + part + "</Effect></Interval></Intervals></Layer>";
    }
    return "<ZRK><Resources>" + resources +
           "</Resources><Curves><XWave><Name>linear</Name><Wave><Type>XWAVE_INPUT</Type><Operation>ADD</Operation>"
           "<Amplitude>1</Amplitude></Wave></XWave></Curves><Effects>" + effects + "</Effects><Layers>" + layers +
           "</Layers></ZRK>";
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    explicit Picture(const std::string& path) {
        int channels = 0;
        // The 3 makes stb_image deliver three bytes a pixel whatever the file holds, and `where`
        // steps through `rgb` on that basis. A failed load gives null and leaves `rgb` empty.
        std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(path.c_str(), &width, &height, &channels, 3),
                                                         stbi_image_free);
        if (data) rgb.assign(data.get(), data.get() + static_cast<size_t>(width) * height * 3);
    }
    // The pixels of one colour: their count and the box around them.
    struct Region {
        // Any real pixel beats these starting values, so the first match sets all four sides. With
        // no match, right - left is hugely negative and cannot pass for a width.
        int count = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    };
    Region where(const std::function<bool(int, int, int)>& colour) const {
        Region r;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                if (!colour(p[0], p[1], p[2])) continue;
                ++r.count;
                r.left = std::min(r.left, x);
                r.right = std::max(r.right, x);
                r.top = std::min(r.top, y);
                r.bottom = std::max(r.bottom, y);
            }
        }
        return r;
    }
};

// The four colour tests exclude one another, so a pixel counts for one part at most, and the black
// background for none. They are loose because filtering and JPEG shift the values: the legs are
// made as 40, 60, 230, well inside the limits of `blue`.
bool blue(int r, int g, int b) { return b > 120 && r < 90 && g < 110; }
bool green(int r, int g, int b) { return g > 120 && r < 90 && b < 90; }
bool yellow(int r, int g, int b) { return r > 120 && g > 120 && b < 70; }
bool red(int r, int g, int b) { return r > 120 && g < 70 && b < 70; }

TEST(PlayerModelShow, AnMd3PlayerFromAZipMovesTexturedFromFrame0To40) {
    TempDir show;
    show.write("options.xml",
               "<Options><Screen><Width>320</Width><Height>240</Height><ClearColor>000000</ClearColor></Screen>"
               "<XFsf><Init>8</Init><PackWyx>walker.pk3</PackWyx></XFsf></Options>");
    show.write("script/demo.zrk", script());
    ZipWriter zip;
    for (const auto& file : playerFiles()) zip.add(file.first, file.second);
    zip.save(show.file("walker.pk3"));

    // The numbers are the times to draw, and each picture is named after its time. Empty display
    // variables keep the tool from using a screen of the machine.
    const ProcessResult r = runProgram(programPath("FrameTool"), {show.path(), show.file("frame"), "0", "1", "2", "4"},
                                       show.path(), {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, 120);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // The whole error output is compared, so a second warning, say for a texture not found, fails
    // the test too.
    EXPECT_EQ(r.err,
              "script/demo.zrk:1: warning: \"models/players/walker/Face.TGA\" is not there in that letter case; did "
              "you mean \"models/players/walker/face.tga\"?\n")
        << "every texture is found, one in another letter case";

    // The 40 model frames run linearly over 4 units of time, ten to each, so these pictures show
    // the model frames 0, 10, 20 and 40.
    const Picture closed(show.file("frame-0.png")), half(show.file("frame-1.png")), open(show.file("frame-2.png")),
        end(show.file("frame-4.png"));
    ASSERT_EQ(closed.width, 320);
    for (const Picture* p : {&closed, &open}) {
        EXPECT_GT(p->where(blue).count, 300) << "legs (TGA, named without extension)";
        EXPECT_GT(p->where(green).count, 300) << "torso (JPEG, named .png)";
        EXPECT_GT(p->where(yellow).count, 150) << "arms";
        EXPECT_GT(p->where(red).count, 100) << "head (named by the skin file)";
    }
    // Frame 0 to 20: the legs spread and the arms rise above the head.
    const Picture::Region legs0 = closed.where(blue), legs1 = half.where(blue), legs2 = open.where(blue);
    // Widths are compared with a margin of 5 pixels, so that a change of a pixel or two at the
    // edges does not pass for movement.
    EXPECT_GT(legs1.right - legs1.left, legs0.right - legs0.left + 5);
    EXPECT_GT(legs2.right - legs2.left, legs1.right - legs1.left + 5);
    // Rows count downwards in a picture, so the smaller `top` is the higher one.
    EXPECT_LT(open.where(yellow).top, closed.where(red).top) << "raised hands are higher than the head";
    EXPECT_GT(closed.where(yellow).bottom, closed.where(green).top + 20) << "hanging arms reach down the torso";
    // Frame 40 closes again.
    EXPECT_NEAR(end.where(blue).right - end.where(blue).left, legs0.right - legs0.left, 2);
}

}  // namespace
