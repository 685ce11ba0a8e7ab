/*
 * Runs scripts through VestaraTree, from a file on disk to the constants, layers and saved text
 * that come out. The fixture writes a script into a temporary folder and loads it; a test then
 * calls the process step for the section it checks, and saves if it wants the text back. Fatal
 * errors arrive as exceptions through the seams, so a test can catch them and read their text.
 */
#include <gtest/gtest.h>

#include <loki/Factory.h>

#include "Files.h"
#include "Registries.h"
#include "quenda/Quenda.h"
#include "quenda/Seams.h"
#include "script/VestaraTree.h"
#include "timeline/XLayerManager.h"
#include "values/XConstantsManagerClass.h"

namespace {

TEST(VestaraTreeBasePath, IsTheFolderAboveTheScriptsFolder) {
    const struct {
        const char* path;
        const char* base;
    } cases[] = {
        {"C:\\shows\\one\\script\\demo.zrk", "C:\\shows\\one\\"},
        {"script\\demo.zrk", ""},
        {"demo.zrk", ""},
        {"a\\b\\c.zrk", "a\\"},
        {"/home/u/show/script/demo.zrk", "/home/u/show/"},
        {"shows/sample\\script\\demo.zrk", "shows/sample\\"},
    };
    // The base is what stays after the last two parts of the path are dropped, whatever the folder
    // is called: a\b\c.zrk gives a\. Either slash counts as a separator and the last one is kept
    // as written. With fewer than two separators the base is empty.
    for (const auto& c : cases) EXPECT_EQ(VestaraTree::basePathOf(c.path), c.base) << c.path;
}

class VestaraTreeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tree.setQuenda(&quenda);
    }
    void load(const std::string& text) {
        const std::string path = dir.write("script/demo.zrk", text);
        tree.loadVestaraFile(path.c_str());
    }
    TempDir dir;
    // Declared before the tree, so it is destroyed after it and the pointer given in SetUp holds
    // for the tree's whole life.
    CQuenda quenda;
    VestaraTree tree;
};

TEST_F(VestaraTreeTest, AMissingScriptNamesThePathTried) {
    try {
        tree.loadVestaraFile("nowhere\\script\\demo.zrk");
        FAIL() << "no fatal message";
    } catch (const quenda::seams::FatalMessage& e) {
        // The backslashes of the argument come back as forward slashes: the message shows the
        // converted path.
        EXPECT_STREQ(e.what(), "Script ZRK file doesn't exists\nnowhere/script/demo.zrk");
        EXPECT_EQ(e.caption, "Vestara Error");
    }
}

TEST_F(VestaraTreeTest, SectionsAreFoundWhateverTheRootIsCalled) {
    load("<Show><Constants><Float><Name>F</Name><Value>2.5</Value></Float></Constants></Show>");
    EXPECT_EQ(tree.getBasePath(), dir.path() + "/");
    tree.processConstastsTree();
    EXPECT_FLOAT_EQ(tree.getXConstantsManager()->getFloat("F"), 2.5f);
}

TEST_F(VestaraTreeTest, AScriptWithoutLayersHasNothingToPlay) {
    load("<ZRK/>");
    tree.processConstastsTree();
    tree.processLayersTree();
    EXPECT_EQ(tree.getXLayerManager()->getMaxTime(), 0.0f);
}

TEST_F(VestaraTreeTest, AnUnknownConstantElementRaisesLokisError) {
    load("<ZRK><Constants><Double><Name>D</Name></Double></Constants></ZRK>");
    try {
        tree.processConstastsTree();
        FAIL() << "no error";
    } catch (const std::exception& e) {
        // The element name is looked up in a Loki factory. Double has no creator there, and the
        // factory's exception passes through processConstastsTree uncaught.
        EXPECT_STREQ(e.what(), "Unknown Type");
    }
}

TEST_F(VestaraTreeTest, SavingWritesTheSectionsInTheirOrder) {
    load("<ZRK><Constants><String><Name>S</Name><Value>x</Value></String></Constants></ZRK>");
    tree.processConstastsTree();
    const std::string out = dir.file("saved.zrk");
    tree.saveVestaraFile(out.c_str());
    const std::string text = readFile(out);
    // Each piece joins the end of one section to the start of the next, so a match also proves
    // that nothing stands between them.
    const char* order[] = {"<ZRK>\n<Constants>", "</Constants>\n<Resources>", "</Resources>\n<Curves>",
                           "</Curves>\n<Layers>", "</Layers>\n<Effects>", "</Effects>\n</ZRK>\n"};
    size_t at = 0;
    for (const char* part : order) {
        // Searching on from the last match, not from the start, is what makes the order count.
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " in\n" << text;
        at = found;
    }
}

TEST_F(VestaraTreeTest, SavingToAFolderThatDoesNotExistWritesNothing) {
    // A fatal message would surface here as an exception and fail the test, so the save has to
    // return quietly.
    tree.saveVestaraFile(dir.file("no/such/folder/x.zrk").c_str());
    EXPECT_EQ(readFile(dir.file("no/such/folder/x.zrk")), "");
}

}  // namespace
