// The textures a model names, found as artists and old games write their
// names: from the show's root or beside the model, with or without folders
// and extensions, through skin files, in the archive or on disk.
#include <gtest/gtest.h>

#include "GlTest.h"
#include "ModelFiles.h"
#include "quenda/Quenda.h"

namespace {

class TextureNamesTest : public EngineTest {
protected:
    // An image whose width tells which file was found.
    void image(const std::string& path, int id) {
        dir.write(path, "");
        writePng(dir.file(path), id, 1, [](int, int) { return Rgb{255, 255, 255}; });
    }
    // The id of the texture in the object's slot; 0 for none.
    int found(uint32_t object, uint32_t slot) {
        uint32_t textures[3] = {};
        if (!quenda.O3d()->GetMaterialTextured(object, slot, textures, nullptr)) return -1;
        int w = 0, h = 0;
        return quenda.H3d()->GetTextureSize(textures[0], &w, &h) ? w : 0;
    }
    // A model of one square per name, each on a surface of its own.
    static std::string model(const std::vector<std::string>& textures) {
        std::vector<KeyframedMesh> surfaces;
        for (size_t i = 0; i < textures.size(); ++i) {
            KeyframedMesh s;
            s.name = "s" + std::to_string(i);
            s.texture = textures[i];
            s.uv = {{0, 0}, {1, 0}, {1, 1}};
            s.triangles = {{0, 1, 2}};
            s.frames = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}};
            surfaces.push_back(s);
        }
        return md3File("m", surfaces);
    }

    TempDir dir;
    CQuenda quenda;
};

TEST_F(TextureNamesTest, EachRuleFindsItsFileAndTheFirstRuleWins) {
    const struct {
        const char* written;  // as the model names it
        const char* file;     // the file it must find
        int id;
    } cases[] = {
        {"textures/wall.png", "textures/wall.png", 1},                // as written, from the show's root
        {"skins/wall.png", "models/m/skins/wall.png", 2},             // beside the model, with its folders
        {"some/where/else/wall3.png", "models/m/wall3.png", 3},       // the bare name beside the model
        {"models/m/noext", "models/m/noext.jpg", 4},                  // an extension added
        {"models/m/swap.png", "models/m/swap.jpg", 5},                // the extension replaced
        {"models\\m\\back.tga", "models/m/back.tga", 6},              // backslashes
        {"packed/inpack", "packed/inpack.tga", 7},                    // in the archive
    };
    std::vector<std::string> names;
    ZipWriter zip;
    for (const auto& c : cases) {
        names.push_back(c.written);
        if (std::string(c.file).rfind("packed/", 0) == 0) {
            zip.add(c.file, tgaFile(c.id, 1, 255, 255, 255));
        } else {
            image(c.file, c.id);
        }
    }
    // Where several files answer, the earlier rule and .tga before .jpg and .png win.
    names.push_back("both.tga");
    image("both.tga", 8);
    image("models/m/both.tga", 9);
    names.push_back("models/m/pref");
    image("models/m/pref.png", 10);
    image("models/m/pref.tga", 11);
    image("models/m/pref.jpg", 12);
    zip.save(dir.file("show.pk3"));
    dir.write("models/m/m.md3", model(names));

    WorkingFolder root(dir.path());
    ASSERT_TRUE(quenda.Xfs()->OpenMasterFile("show.pk3"));
    testing::internal::CaptureStderr();
    const uint32_t m = quenda.O3d()->LoadObject("models\\m\\m.md3");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(m, 0u);
    EXPECT_EQ(err, "");
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(found(m, i), cases[i].id) << cases[i].written;
    EXPECT_EQ(found(m, std::size(cases)), 8) << "the show's root comes first";
    EXPECT_EQ(found(m, std::size(cases) + 1), 11) << ".tga comes first";
}

TEST_F(TextureNamesTest, ATextureNoFileAnswersToIsNamedWithItsModel) {
    dir.write("models/m/m.md3", model({"models/m/nothing", "models/m/there.png"}));
    image("models/m/there.png", 3);
    WorkingFolder root(dir.path());
    testing::internal::CaptureStderr();
    const uint32_t m = quenda.O3d()->LoadObject("models/m/m.md3");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(m, 0u) << "the object loads and draws untextured";
    EXPECT_EQ(found(m, 0), 0);
    EXPECT_EQ(found(m, 1), 3);
    EXPECT_EQ(err, "OBJECT: \"models/m/m.md3\": its texture \"models/m/nothing\" is not there (looked for from the "
                   "show's root and beside the model, also as .tga, .jpg and .png)\n");
}

TEST_F(TextureNamesTest, ASkinFileNamesTheSurfacesTexturesFirst) {
    const std::string twoSurfaces = model({"models/p/own", "models/p/own"});
    image("models/p/own.png", 1);
    image("models/p/skinned.tga", 2);
    image("models/p/red.tga", 3);
    // head: its default skin; upper: no default, the first other skin.
    dir.write("models/p/head.md3", twoSurfaces);
    dir.write("models/p/head_default.skin", "tag_head,\r\ns0,models/p/skinned.tga\r\n");
    dir.write("models/p/head_red.skin", "s0,models/p/red.tga\ns1,models/p/red.tga\n");
    dir.write("models/p/upper.md3", twoSurfaces);
    dir.write("models/p/upper_red.skin", "S1 , models/p/red\n");
    dir.write("models/p/upper_zzz.skin", "s0,models/p/skinned.tga\n");
    WorkingFolder root(dir.path());
    const uint32_t head = quenda.O3d()->LoadObject("models/p/head.md3");
    const uint32_t upper = quenda.O3d()->LoadObject("models/p/upper.md3");
    EXPECT_EQ(found(head, 0), 2) << "named by the default skin";
    EXPECT_EQ(found(head, 1), 1) << "a surface the skin does not name keeps its own texture";
    EXPECT_EQ(found(upper, 0), 1);
    EXPECT_EQ(found(upper, 1), 3) << "surface names in any case; the name's extension found as for any texture";
}

}  // namespace

TEST_F(TextureNamesTest, TheTexturesAModelBroughtGoWithItsLastCopy) {
    dir.write("models/m/m.md3", model({"models/m/a.png", "models/m/b.png"}));
    image("models/m/a.png", 2);
    image("models/m/b.png", 3);
    WorkingFolder root(dir.path());
    const uint32_t m = quenda.O3d()->LoadObject("models/m/m.md3");
    ASSERT_EQ(found(m, 0), 2);
    uint32_t a[3] = {}, b[3] = {};
    quenda.O3d()->GetMaterialTextured(m, 0, a, nullptr);
    quenda.O3d()->GetMaterialTextured(m, 1, b, nullptr);
    const auto alive = [&](uint32_t texture) {
        int w = 0, h = 0;
        return quenda.H3d()->GetTextureSize(texture, &w, &h);
    };
    const uint32_t copy = quenda.O3d()->DuplicateObject(m);
    quenda.O3d()->DestroyObject(m);
    EXPECT_EQ(found(copy, 1), 3) << "the duplicate still draws with them";
    quenda.O3d()->DestroyObject(copy);
    EXPECT_FALSE(alive(a[0]));
    EXPECT_FALSE(alive(b[0])) << "a show loaded again and again does not pile up textures";
}
