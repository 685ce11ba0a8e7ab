/*
 * Checks the tree that XmlTree builds from XML text: the order of nodes, their values, the lookups
 * by name and the line numbers. Values and children depend on how libxml2 splits text around
 * comments, entities and CDATA, so several tests fix those splits. The last tests cover input that
 * has to be refused or must not reach outside the document. The ways in differ on failure: a
 * stream shows a message and returns false, a file ends in a fatal message, and parse hands back
 * the reason.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "Files.h"
#include "Registries.h"
#include "quenda/Seams.h"
#include "script/XmlTree.h"

namespace {

class XmlTreeTest : public EngineTest {
protected:
    // The nodes returned belong to the fixture's tree, so they last as long as the test. EXPECT is
    // used because gtest's ASSERT macros cannot return from a function that gives back a value.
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
    // The comment splits the text into two runs. The later run replaces the earlier one and is not
    // joined to it, so the value is y and not xy.
    XmlNode* b = parse("<B>x<!-- note -->y</B>");
    EXPECT_EQ(b->getValue(), "y");
    EXPECT_TRUE(b->getChildren().empty());
}

TEST_F(XmlTreeTest, FindNodeSearchesDeepButFindElementOnlyDirectChildren) {
    XmlNode* a = parse("<A><X><B>1</B></X><B>2</B></A>");
    // findNode goes down into X before it looks at X's sibling, so it meets the inner B first and
    // gives 1, where findElement skips the inner B and gives 2.
    XmlNode* deep = a->findNode("B");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->getValue(), "1");
    EXPECT_EQ(a->findElement("B"), "2");
    EXPECT_EQ(a->findNode("Missing"), nullptr);
    EXPECT_EQ(a->findElement("Missing"), "");
}

TEST_F(XmlTreeTest, ANodeFindsItselfFirst) {
    XmlNode* w = parse("<Width>800<Width>3</Width></Width>");
    // Both lookups test the node they are called on before its children: asking Width for Width
    // gives the outer 800, not the 3 inside.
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

TEST_F(XmlTreeTest, AValueIsTheLastRunOfTextAsEntitiesAndCdataLeaveIt) {
    // A text entity melts into the run around it, so A is one run. In C each use of el adds a B
    // child and the text after it. CDATA ends a run but is no value itself: E keeps the 2 behind
    // it, and F falls back to the 1 before it.
    XmlNode* z = parse(
        "<!DOCTYPE Z [<!ENTITY t \"text\"><!ENTITY el \"<B>in</B>tail\">]>"
        "<Z><A>x&t;y</A><C>&el;&el;</C><E>1<![CDATA[cd]]>2</E><F>1<![CDATA[cd]]></F><G><?pi x?>q</G></Z>");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->findElement("A"), "xtexty");
    // Each reference is content again, however often it is used.
    const XmlNode* c = z->findChild("C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getValue(), "tail");
    ASSERT_EQ(c->getChildren().size(), 2u);
    EXPECT_EQ(c->getChildren()[1]->getValue(), "in");
    EXPECT_EQ(z->findElement("E"), "2");
    EXPECT_EQ(z->findElement("F"), "1");
    EXPECT_EQ(z->findElement("G"), "q");
}

TEST_F(XmlTreeTest, LinesPastTheSixteenBitRangeAreKept) {
    XmlNode* a = parse("<A>" + std::string(70000, '\n') + "<B>1</B></A>");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getChildren().size(), 1u);
    EXPECT_EQ(a->getChildren()[0]->getLine(), 70001);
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
    // The seams turn the end of the process into an exception that carries the text, the caption
    // and the exit status.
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
    // Where a backslash is an ordinary character in file names, this opens only if the loader
    // converts it first.
    file.loadXMLFromFile((dir.path() + "\\sub\\ok.xml").c_str());
    ASSERT_NE(file.getXmlTreeRoot(), nullptr);
    EXPECT_EQ(file.getXmlTreeRoot()->findElement("B"), "1");
}

// Shows come from strangers: what a document declares is never content, and
// libxml2 expands references within its limits, reading nothing outside.
TEST_F(XmlTreeTest, OnlyReferencedEntitiesBecomeContent) {
    // The reference to used is replaced by its two B elements, which become direct children of the
    // root beside D. The C in unused is declared but never referenced, so it must not appear.
    XmlNode* root = parse(
        "<!DOCTYPE ZRK [<!ENTITY used \"<B>1</B><B>2</B>\"><!ENTITY unused \"<C>3</C>\">]>"
        "<ZRK>&used;<D>&amp;</D></ZRK>");
    ASSERT_NE(root, nullptr);
    std::vector<std::string> names;
    for (XmlNode* child : root->getChildren()) names.push_back(child->getName() + "=" + child->getValue());
    EXPECT_EQ(names, (std::vector<std::string>{"B=1", "B=2", "D=&"}));
}

TEST_F(XmlTreeTest, AnOutsideDtdIsNeverFetched) {
    // With an outside DTD left unread, XML does not count an undeclared entity as a malformed
    // document. Parsing goes on, and the reference to x leaves no child behind.
    XmlNode* root = parse("<!DOCTYPE A SYSTEM \"http://localhost:1/a.dtd\"><A>&x;<B>1</B></A>");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildren().size(), 1u);
    EXPECT_EQ(root->findElement("B"), "1");
}

TEST_F(XmlTreeTest, HostileDocumentsAreRefusedWithTheReason) {
    std::string laughs = "<!DOCTYPE A [<!ENTITY l0 \"<B>ha</B>\">";
    // Each level refers to the one below ten times, so l9 would unfold to a thousand million B
    // elements from a few hundred bytes of text.
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><A>&l9;</A>";
    // The seven bytes of the tags push the text just past the limit. The message rounds up, which
    // is why it speaks of 65 MB.
    std::string huge = "<A>" + std::string(XmlTree::kMaxDocumentBytes, ' ') + "</A>";
    const struct {
        const char* name;
        std::string bytes;
        std::string error;  // the start of what parse says (libxml2's own words: any)
    } cases[] = {
        {"entity bomb", laughs, ""},
        {"external entity", "<!DOCTYPE A [<!ENTITY x SYSTEM \"/etc/passwd\">]><A>&x;</A>",
         "it names the outside file \"/etc/passwd\", which is never read"},
        {"above the size limit", huge, "it is 65 MB, more than the 64 MB a document may be"},
    };
    for (const auto& c : cases) {
        XmlTree hostile;
        std::string error;
        int line = -1;
        EXPECT_FALSE(hostile.parse(c.bytes, "hostile.zrk", error, line)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // rfind from position 0 tests whether the error starts with the expected text; an empty
        // expectation matches any error.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
        EXPECT_EQ(hostile.getXmlTreeRoot(), nullptr) << c.name;
    }
}

}  // namespace
