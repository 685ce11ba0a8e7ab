/*
 * These tests cover named constants, from the parsing of their text to their lookup and their
 * saved form. Each test creates constants from small XML fragments in the shared constants manager
 * and then reads them back through typed getters, by index, or as a written section. The manager
 * is keyed by name, which decides replacement, index order and the order of writing. A getter that
 * finds no constant of its own kind parses the given text itself as a literal.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Registries.h"
#include "script/XmlTree.h"
#include "values/ConstantFactory.h"
#include "values/TemplateXConstant.h"
#include "values/XConstantsManagerClass.h"

namespace {

class ConstantsTest : public EngineTest {
protected:
    // Refers to the singleton. Clearing the registries empties it but leaves this reference
    // usable, which the last test relies on.
    XConstantsManagerClass& constants = XConstantsManager::Instance();

    // Creates the constant and also registers it, so a test may ignore the result and look it up
    // by name.
    XConstant* add(const std::string& xml) { return constants.createConstantFromXML(xml.c_str()); }
};

TEST_F(ConstantsTest, EachKindReadsItsValueText) {
    // Leading blanks are skipped and parsing stops at the first character that does not fit, so "
    // 2.5xyz" gives 2.5. Text without any number, as in the last constant here, gives 0.
    auto f = dynamic_cast<XFloatConstant*>(add("<Float><Name>f</Name><Value> 2.5xyz</Value></Float>"));
    // A string constant keeps just the first word of its value.
    auto s = dynamic_cast<XStringConstant*>(add("<String><Name>s</Name><Value>  two words</Value></String>"));
    // Missing components repeat the last one given: "3" becomes (3, 3), and "1,2" read as a Float3
    // becomes (1, 2, 2).
    auto v2 = dynamic_cast<XFloat2Constant*>(add("<Float2><Name>v2</Name><Value>3</Value></Float2>"));
    auto v3 = dynamic_cast<XFloat3Constant*>(add("<Float3><Name>v3</Name><Value>1,2</Value></Float3>"));
    // This is the spacing that saving produces, including the trailing blank.
    auto w3 = dynamic_cast<XFloat3Constant*>(add("<Float3><Name>w3</Name><Value>1, 2, 3 </Value></Float3>"));
    auto none = dynamic_cast<XFloatConstant*>(add("<Float><Name>none</Name><Value>abc</Value></Float>"));
    // Each cast gives null if the factory made another kind, so this has to hold before the values
    // are read.
    ASSERT_TRUE(f && s && v2 && v3 && w3 && none);
    EXPECT_FLOAT_EQ(f->getValue(), 2.5f);
    EXPECT_EQ(s->getValue(), "two");
    EXPECT_FLOAT_EQ(v2->getValue().x, 3);
    EXPECT_FLOAT_EQ(v2->getValue().y, 3);
    EXPECT_FLOAT_EQ(v3->getValue().y, 2);
    EXPECT_FLOAT_EQ(v3->getValue().z, 2);
    EXPECT_FLOAT_EQ(w3->getValue().z, 3);
    EXPECT_FLOAT_EQ(none->getValue(), 0);
    EXPECT_EQ(f->getStringType(), "Float");
    EXPECT_EQ(w3->getType(), XConstant::XCONST_FLOAT3);
}

TEST_F(ConstantsTest, GettersFallBackToTheLiteralUnlessTheKindMatches) {
    add("<Float><Name>W</Name><Value>640</Value></Float>");
    add("<Float3><Name>P</Name><Value>1,2,3</Value></Float3>");
    add("<String><Name>S</Name><Value>hello</Value></String>");
    add("<Float2><Name>Q</Name><Value>4,5</Value></Float2>");
    EXPECT_FLOAT_EQ(constants.getFloat("W"), 640);
    EXPECT_FLOAT_EQ(constants.getFloat("2.5"), 2.5f);
    EXPECT_FLOAT_EQ(constants.getFloat("P"), 0);  // a Float3 is no float constant
    EXPECT_FLOAT_EQ(constants.getFloat3("P").z, 3);
    // "7" names no constant, so it is parsed as a literal and fills all three components.
    EXPECT_FLOAT_EQ(constants.getFloat3("7").y, 7);
    EXPECT_FLOAT_EQ(constants.getFloat2("Q").y, 5);
    // W exists but is a Float. The getter then parses the letter W itself, which yields 0 and not
    // 640.
    EXPECT_FLOAT_EQ(constants.getFloat2("W").x, 0);
    EXPECT_EQ(constants.getString("S"), "hello");
    // For strings the literal is the text itself, so a Float named W gives back "W". Unlike a
    // string constant's value, a literal is not cut at its first blank.
    EXPECT_EQ(constants.getString("W"), "W");
    EXPECT_EQ(constants.getString("plain text"), "plain text");
}

TEST_F(ConstantsTest, ALaterConstantOfTheSameNameReplacesTheEarlier) {
    add("<Float><Name>X</Name><Value>1</Value></Float>");
    add("<String><Name>X</Name><Value>one</Value></String>");
    EXPECT_EQ(constants.size(), 1u);
    // The replacement may be of another kind, so a pointer or a cast kept from before must not be
    // reused.
    EXPECT_EQ(constants.getXConstant("X")->getType(), XConstant::XCONST_STRING);
}

TEST_F(ConstantsTest, LookupsByIndexFollowNameOrder) {
    add("<Float><Name>b</Name><Value>1</Value></Float>");
    add("<Float><Name>a</Name><Value>2</Value></Float>");
    // "a" was added second but comes first by name. Adding or removing a constant can therefore
    // change the index of others.
    EXPECT_EQ(constants.getXConstant(0u)->getName(), "a");
    EXPECT_EQ(constants.getXConstant(2u), nullptr);
    // A name or an index that matches nothing is ignored.
    constants.unLoadConstant("missing");
    constants.unLoadConstant(5u);
    EXPECT_EQ(constants.size(), 2u);
    constants.unLoadConstant(0u);
    EXPECT_FALSE(constants.isConstant("a"));
    EXPECT_TRUE(constants.isConstant("b"));
}

TEST_F(ConstantsTest, TheFactoryKnowsFourKeys) {
    for (const char* key : {"Float", "String", "Float2", "Float3"}) {
        XConstant* c = ConstantFactory::Instance().CreateObject(key);
        EXPECT_EQ(c->getStringType(), key);
        // CreateObject hands over an object that no registry holds, so the caller frees it.
        delete c;
    }
    using LokiError = Loki::DefaultFactoryError<std::string, XConstant>::Exception;
    // Called directly, the factory throws its Loki error, here because keys are case-sensitive;
    // creation from XML reports UnknownFactoryKey. The alias is needed because the comma between
    // the template arguments would split the macro's arguments.
    EXPECT_THROW(ConstantFactory::Instance().CreateObject("float"), LokiError);
    EXPECT_THROW(add("<Double><Name>d</Name></Double>"), UnknownFactoryKey);
}

TEST_F(ConstantsTest, TheSectionIsWrittenInNameOrderWithoutTheScreenSize) {
    add("<Float3><Name>pos</Name><Value>1, 2.5, -3</Value></Float3>");
    add("<Float><Name>SCREEN_WIDTH</Name><Value>800</Value></Float>");
    add("<Float2><Name>corner</Name><Value>1,2</Value></Float2>");
    add("<String><Name>amp</Name><Value>a&amp;b</Value></String>");
    add("<Float><Name>SCREEN_HEIGHT</Name><Value>600</Value></Float>");
    std::ostringstream os;
    constants.saveXML(os);
    // The two screen constants are left out by name, and the rest follow in name order, not in the
    // order added. Vector values end in a blank, and the ampersand, decoded on reading, is escaped
    // again.
    EXPECT_EQ(os.str(),
              "<Constants>\n"
              "\t<String>\n\t\t<Name>amp</Name>\n\t\t<Value>a&amp;b</Value>\n\t</String>\n"
              "\t<Float2>\n\t\t<Name>corner</Name>\n\t\t<Value>1, 2 </Value>\n\t</Float2>\n"
              "\t<Float3>\n\t\t<Name>pos</Name>\n\t\t<Value>1, 2.5, -3 </Value>\n\t</Float3>\n"
              "</Constants>\n");
}

TEST_F(ConstantsTest, AWrittenSectionReadsBackTheSameValues) {
    add("<Float2><Name>c</Name><Value>1.5,-2</Value></Float2>");
    add("<Float><Name>f</Name><Value>3.25</Value></Float>");
    std::ostringstream os;
    constants.saveXML(os);
    // Emptied first, so that the values found below can only come from the written text.
    clearRegistries();
    std::stringstream text(os.str());
    XmlTree tree;
    ASSERT_TRUE(tree.loadXMLFromStream(text));
    for (XmlNode* child : tree.getXmlTreeRoot()->getChildren()) {
        // The element name is the factory key. The new object has no name until loadXMLNode has
        // run, and the manager files it by name, so addConstant comes last.
        XConstant* c = ConstantFactory::Instance().CreateObject(child->getName());
        c->loadXMLNode(child);
        constants.addConstant(c);
    }
    EXPECT_FLOAT_EQ(constants.getFloat2("c").x, 1.5f);
    EXPECT_FLOAT_EQ(constants.getFloat2("c").y, -2);
    EXPECT_FLOAT_EQ(constants.getFloat("f"), 3.25f);
}

}  // namespace
