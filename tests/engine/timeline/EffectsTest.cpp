/*
 * These tests run XEffect and the effect registry against small scripts built in memory. The
 * fixture loads a script whose test resource and test modifiers append a text to one shared list,
 * recorded(), whenever they are reset, applied or drawn. A test then draws the effect and compares
 * that list, or edits the modifiers and looks at the two lists behind getModifier. Because
 * recorded() is shared by all of them, it is cleared after loading and before each step that is
 * checked on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Recorders.h"
#include "ScriptTest.h"
#include "core/XFactory.h"
#include "modifiers/ModifierFactory.h"
#include "resources/XResourceManagerClass.h"
#include "timeline/XEffect.h"
#include "timeline/XEffectManagerClass.h"

namespace {

class EffectsTest : public ScriptTest {
protected:
    // Builds a script with one resource R and one effect E, where the given text follows the
    // Resource element, so it may hold several Modifiers elements or none. An exception from
    // loading passes straight through to the test.
    XEffect* loadEffect(const std::string& modifiers) {
        loadScript("<ZRK><Resources><TestResource><Name>R</Name></TestResource></Resources><Effects><Effect>"
                   "<Name>E</Name><Resource>R</Resource>" +
                   modifiers + "</Effect></Effects></ZRK>");
        recorded().clear();
        return XEffectManager::Instance().getEffect("E");
    }
    // The key serves as the element name, and that name is also what the modifier factory is asked
    // for.
    static std::string modifier(const char* key, const char* label) {
        return std::string("<") + key + "><Label>" + label + "</Label></" + key + ">";
    }
};

TEST_F(EffectsTest, ResetThenPreModifiersThenDrawThenPostModifiers) {
    XEffect* e = loadEffect("<Modifiers>" + modifier("TestPostModifier", "glow") + modifier("TestModifier", "move") +
                            "</Modifiers>");
    ASSERT_NE(e, nullptr);
    e->draw(0, 12);
    e->draw(3, 12);
    // Local time 0 triggers the reset; 3 is past the limit and does not. Modifiers get the
    // fraction local / length, here 3 / 12 = 0.25. The resource reports 0/0 in both draws, so its
    // two numbers do not come from the arguments of draw.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"reset:R", "pre:move@0", "draw:R@0/0", "post:glow@0",
                                                    "pre:move@0.25", "draw:R@0/0", "post:glow@0.25"}));
}

TEST_F(EffectsTest, TheResourceIsResetDuringTheFirstTenthOfASecond) {
    XEffect* e = loadEffect("");
    const struct {
        float local;
        bool reset;
    } cases[] = {{0, true}, {0.09f, true}, {-1, true}, {0.2f, false}, {std::nextafter(0.1f, 1.0f), false}};
    // The last case is the smallest float above 0.1, which must already give no reset. A negative
    // local time counts as early and does reset.
    for (const auto& c : cases) {
        recorded().clear();
        e->draw(c.local, 10);
        // front() is valid without a reset too, because the draw itself is recorded.
        EXPECT_EQ(recorded().front() == "reset:R", c.reset) << c.local;
    }
}

TEST_F(EffectsTest, AZeroLengthIntervalGivesNotANumber) {
    XEffect* e = loadEffect("<Modifiers>" + modifier("TestModifier", "m") + "</Modifiers>");
    e->draw(0, 0);
    // Entry 0 is the reset, entry 1 the modifier, whose fraction is 0 / 0. Searching for the text
    // nan also accepts a printed sign.
    EXPECT_NE(recorded()[1].find("nan"), std::string::npos) << recorded()[1];
}

TEST_F(EffectsTest, ModifiersOfEveryModifiersElementAreFiledByApplyMode) {
    XEffect* e = loadEffect("<Modifiers>" + modifier("TestPostModifier", "p1") + modifier("TestModifier", "m1") +
                            "</Modifiers><Other>" + modifier("TestModifier", "ignored") + "</Other><Modifiers>" +
                            modifier("TestModifier", "m2") + "</Modifiers>");
    // Both Modifiers elements contribute, while the modifier inside Other is passed over.
    ASSERT_EQ(e->getModifiersVector()->size(), 2u);
    ASSERT_EQ(e->getPostModifiersVector()->size(), 1u);
    // One index runs through the pre-modifiers and then on into the post-modifiers: 0 and 1 are m1
    // and m2, and 2 is p1 although it comes first in the script. Indexes outside that range give
    // null.
    auto label = [e](int i) { return static_cast<RecordingModifier*>(e->getModifier(i))->label; };
    EXPECT_EQ(label(0), "m1");
    EXPECT_EQ(label(1), "m2");
    EXPECT_EQ(label(2), "p1");
    EXPECT_EQ(e->getModifier(3), nullptr);
    EXPECT_EQ(e->getModifier(-1), nullptr);
    std::ostringstream os;
    e->saveXML(os);
    EXPECT_LT(os.str().find("m2"), os.str().find("p1")) << "pre-modifiers are written first";

    e->deleteModifier(e->getModifier(0));
    // Deleting shifts the later modifiers down, so an index held from before now means another
    // one.
    EXPECT_EQ(label(0), "m2");
    RecordingModifier stranger;
    // This modifier lives on the stack and is in neither list. deleteModifier has to find a
    // pointer in its lists before freeing it, or this call would free stack memory.
    e->deleteModifier(&stranger);
    EXPECT_EQ(e->getModifiersVector()->size(), 1u);
}

TEST_F(EffectsTest, AnOnlyPostModifierIsIndexZero) {
    XEffect* e = loadEffect("<Modifiers>" + modifier("TestPostModifier", "p") + "</Modifiers>");
    // With no pre-modifiers the post-modifiers start at index 0.
    EXPECT_EQ(e->getModifier(0), e->getPostModifiersVector()->front());
}

TEST_F(EffectsTest, AnUnknownModifierKeyRaisesTheFactorysError) {
    try {
        // Keys are case-sensitive. The exception leaves loadScript, so the lookup of the effect is
        // never reached.
        loadEffect("<Modifiers><testmodifier/></Modifiers>");
        FAIL() << "no error";
    } catch (const UnknownFactoryKey& e) {
        EXPECT_EQ(e.key(), "testmodifier");
        EXPECT_STREQ(dynamic_cast<const std::exception&>(e).what(), "Unknown Type");
    }
}

TEST_F(EffectsTest, ModifiersAreAddedAndChangedFromFragments) {
    XEffect* e = loadEffect("");
    BaseModifier* m = e->addModifierFromXml("TestModifier", "<TestModifier><Label>a</Label><ValueEnd>4</ValueEnd>"
                                                            "</TestModifier>");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(e->getModifier(0), m);
    // The element named by the key is found at depth, here two levels below the root of the
    // fragment.
    BaseModifier* deep = e->addModifierFromXml("TestPostModifier",
                                               "<Wrapper><X><TestPostModifier><Label>b</Label></TestPostModifier></X>"
                                               "</Wrapper>");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(static_cast<RecordingModifier*>(deep)->label, "b");
    // Index 1 follows the single pre-modifier added above.
    EXPECT_EQ(e->getModifier(1), deep);

    float end = 0;
    m->getInterpolator()->getEndValue(&end);
    EXPECT_EQ(end, 4);
    // The modifier object stays the same, so pointers to it remain good, but its content is
    // replaced and not merged: ValueEnd is absent here and falls from 4 back to 0.
    e->modifyModifierFromXml(0, "TestModifier", "<TestModifier><Label>c</Label></TestModifier>");
    EXPECT_EQ(e->getModifier(0), m);
    EXPECT_EQ(static_cast<RecordingModifier*>(m)->label, "c");
    m->getInterpolator()->getEndValue(&end);
    EXPECT_EQ(end, 0) << "the interpolator is made anew from the fragment alone";
    // An index past the end is ignored.
    e->modifyModifierFromXml(7, "TestModifier", "<TestModifier/>");

    // An unknown key throws, while a malformed fragment, or a well-formed one without the key's
    // element, returns null. None of the three leaves a modifier behind.
    EXPECT_THROW(e->addModifierFromXml("testModifier", "<testModifier/>"), UnknownFactoryKey);
    EXPECT_EQ(e->addModifierFromXml("TestModifier", "<TestModifier>"), nullptr);
    EXPECT_EQ(e->addModifierFromXml("TestModifier", "<Other/>"), nullptr);
    EXPECT_EQ(e->getModifiersVector()->size(), 1u);
}

TEST_F(EffectsTest, AnEffectWithoutResourceDrawsNothingAndSavesAnEmptyName) {
    loadScript("<ZRK><Effects><Effect><Name>lost</Name><Resource>none</Resource><Modifiers>"
               "<TestModifier/></Modifiers></Effect></Effects></ZRK>");
    recorded().clear();
    XEffect* e = XEffectManager::Instance().getEffect("lost");
    ASSERT_NE(e, nullptr);
    e->draw(0, 1);
    // The modifier is not applied either: without a resource the draw records nothing at all.
    EXPECT_TRUE(recorded().empty());
    std::ostringstream os;
    e->saveXML(os);
    // The name that could not be resolved is not kept, so saving writes an empty element instead
    // of "none".
    EXPECT_NE(os.str().find("\t\t<Resource></Resource>\n"), std::string::npos);
}

TEST_F(EffectsTest, TheRegistryFindsTheFirstOfAName) {
    XEffectManagerClass& effects = XEffectManager::Instance();
    XEffect* first = effects.addEffect("twin", nullptr);
    effects.addEffect("twin", nullptr);
    effects.addEffect("other", nullptr);
    EXPECT_EQ(effects.getEffect("twin"), first);
    EXPECT_EQ(effects.getEffect(3u), nullptr);
    effects.deleteEffect("nobody");
    EXPECT_EQ(effects.getEffectVector()->size(), 3u);
    effects.deleteEffect("twin");
    // One call deletes one match. "other" at index 1 shows that the second twin now sits at index
    // 0.
    EXPECT_NE(effects.getEffect("twin"), first);
    EXPECT_EQ(effects.getEffect(1u)->getName(), "other");
    std::ostringstream os;
    effects.getEffect(1u)->saveXML(os);
    // An effect without modifiers is written without a Modifiers element.
    EXPECT_EQ(os.str(), "\t<Effect>\n\t\t<Name>other</Name>\n\t\t<Resource></Resource>\n\t</Effect>\n");
}

}  // namespace
