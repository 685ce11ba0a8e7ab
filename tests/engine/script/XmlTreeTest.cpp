#include <gtest/gtest.h>

#include <sstream>

#include "Files.h"
#include "Registries.h"
#include "quenda/Seams.h"
#include "script/XmlTree.h"

namespace {

class XmlTreeTest : public EngineTest {
protected:
    XmlNode* parse(const std::string& text) {
        std::stringstream stream(text);
        EXPECT_TRUE(tree.loadXMLFromStream(stream)) << text;
        return tree.getXmlTreeRoot();
    }
    XmlTree tree;
};

TEST_F(XmlTreeTest, ChildrenKeepDocumentOrderAndTheirText) {
    XmlNode* a = parse("<A><B>1</B><C/><D>2</D></A>");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getChildren().size(), 3u);
    EXPECT_EQ(a->getChildren()[0]->getName(), "B");
    EXPECT_EQ(a->getChildren()[1]->getName(), "C");
    EXPECT_TRUE(a->getChildren()[1]->getChildren().empty());
    EXPECT_EQ(a->getChildren()[1]->getValue(), "");
    EXPECT_EQ(a->findElement("D"), "2");
}

TEST_F(XmlTreeTest, TheLastTextOfAnElementWins) {
    XmlNode* b = parse("<B>x<!-- note -->y</B>");
    EXPECT_EQ(b->getValue(), "y");
    EXPECT_TRUE(b->getChildren().empty());
}

TEST_F(XmlTreeTest, FindNodeSearchesDeepButFindElementOnlyDirectChildren) {
    XmlNode* a = parse("<A><X><B>1</B></X><B>2</B></A>");
    XmlNode* deep = a->findNode("B");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->getValue(), "1");
    EXPECT_EQ(a->findElement("B"), "2");
    EXPECT_EQ(a->findNode("Missing"), nullptr);
    EXPECT_EQ(a->findElement("Missing"), "");
}

TEST_F(XmlTreeTest, ANodeFindsItselfFirst) {
    XmlNode* w = parse("<Width>800<Width>3</Width></Width>");
    EXPECT_EQ(w->findNode("Width"), w);
    EXPECT_EQ(w->findElement("Width"), w->getValue());
}

TEST_F(XmlTreeTest, WhitespaceTextIsKept) {
    XmlNode* a = parse("<A><B>  </B></A>");
    EXPECT_EQ(a->findElement("B"), "  ");
}

TEST_F(XmlTreeTest, AnEmptyRootIsATreeOfOneNode) {
    XmlNode* a = parse("<A/>");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->getChildren().empty());
}

TEST_F(XmlTreeTest, EntitiesAreReadBack) {
    XmlNode* t = parse("<T>a &lt;b&gt; &amp; c</T>");
    EXPECT_EQ(t->getValue(), "a <b> & c");
}

TEST_F(XmlTreeTest, AMalformedStreamShowsTheMessageAndReturnsFalse) {
    std::stringstream stream("<A><B></A>");
    XmlTree broken;
    EXPECT_FALSE(broken.loadXMLFromStream(stream));
    EXPECT_EQ(broken.getXmlTreeRoot(), nullptr);
    ASSERT_EQ(quenda::seams::messages().size(), 1u);
    EXPECT_EQ(quenda::seams::messages()[0], "Vestara Error: Error: could not parse XML file");
}

TEST_F(XmlTreeTest, AMalformedFileEndsTheProcessWithStatusMinusOne) {
    TempDir dir;
    const std::string path = dir.write("bad.xml", "<A><B></A>");
    XmlTree broken;
    try {
        broken.loadXMLFromFile(path.c_str());
        FAIL() << "no fatal message";
    } catch (const quenda::seams::FatalMessage& e) {
        EXPECT_STREQ(e.what(), "Error: could not parse XML file");
        EXPECT_EQ(e.caption, "Vestara Error");
        EXPECT_EQ(e.status, -1);
    }
}

TEST_F(XmlTreeTest, FileNamesMayUseBackslashes) {
    TempDir dir;
    dir.write("sub/ok.xml", "<A><B>1</B></A>");
    XmlTree file;
    file.loadXMLFromFile((dir.path() + "\\sub\\ok.xml").c_str());
    ASSERT_NE(file.getXmlTreeRoot(), nullptr);
    EXPECT_EQ(file.getXmlTreeRoot()->findElement("B"), "1");
}

}  // namespace
