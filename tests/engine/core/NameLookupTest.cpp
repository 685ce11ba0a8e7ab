// Lookups by name in the registries of resources, effects and curves: the
// first item of the list with that name, however the list came to be.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Registries.h"
#include "resources/XGetSystemResource.h"
#include "resources/XResourceManagerClass.h"
#include "script/XmlNode.h"
#include "timeline/XEffectManagerClass.h"
#include "values/XCurveManagerClass.h"
#include "values/XWaves.h"

namespace {

// The smallest resource that can be registered: only its name matters to the lookups.
class Item : public XResource {
public:
    Item() : XResource(XRES_NONE) {}
    std::string getTypeString() override { return "ITEM"; }
    void draw() override {}
    void unLoadResource() override {}
    void saveXML(std::ostream&) override {}
    void loadXMLNode(XmlNode* node, const std::string&) override { setName(node->findElement("Name")); }
};

// One registry, seen through what every case needs of it. Items are void
// pointers: each registry has its own item class.
struct Registry {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<void*(const std::string&)> add;
    std::function<void*(const std::string&)> find;
    std::function<void(void*, const std::string&)> rename;
    // Null where the registry has no such operation; the test must check before calling.
    std::function<void(const std::string&)> removeFirst;  // the first item of that name
    std::function<void*(const std::string&)> addBehindItsBack;  // through the list it hands out
};

// The functions hold no state of their own and go to the singletons on each call, so a lookup sees
// the list as the previous step left it.
const Registry kRegistries[] = {
    {"resources",
     [](const std::string& n) -> void* {
         auto* r = new Item;
         r->setName(n);
         XResourceManager::Instance().addResource(r);
         return r;
     },
     [](const std::string& n) -> void* { return XResourceManager::Instance().getXResource(n); },
     [](void* r, const std::string& n) { static_cast<XResource*>(r)->setName(n); },
     [](const std::string& n) {
         XResourceManagerClass& m = XResourceManager::Instance();
         const auto& list = m.getListResources();
         for (size_t i = 0; i < list.size(); ++i) {
             // Unloading goes by index, so the first match is searched for here. Returning at once
             // keeps later items of the same name and avoids walking a list that has just changed.
             if (list[i]->getName() == n) return m.unLoadResource(static_cast<unsigned int>(i));
         }
     },
     [](const std::string& n) -> void* {
         auto* r = new Item;
         r->setName(n);
         // Goes around addResource, so the manager isn't told of the new item and the lookup has
         // to notice it by itself.
         XResourceManager::Instance().getListResources().push_back(r);
         return r;
     }},
    {"effects",
     [](const std::string& n) -> void* { return XEffectManager::Instance().addEffect(n.c_str(), nullptr); },
     [](const std::string& n) -> void* { return XEffectManager::Instance().getEffect(n); },
     [](void* e, const std::string& n) { static_cast<XEffect*>(e)->setName(n.c_str()); },
     [](const std::string& n) { XEffectManager::Instance().deleteEffect(n); },
     [](const std::string& n) -> void* {
         auto* e = new XEffect;
         e->setName(n.c_str());
         // Likewise goes around addEffect, by way of the vector the manager hands out.
         XEffectManager::Instance().getEffectVector()->push_back(e);
         return e;
     }},
    {"curves",
     [](const std::string& n) -> void* {
         auto* c = new XWaves;
         c->setName(n);
         XCurveManager::Instance().addCurve(c);
         return c;
     },
     [](const std::string& n) -> void* { return XCurveManager::Instance().getCurve(n); },
     [](void* c, const std::string& n) { static_cast<XCurve*>(c)->setName(n); },
     nullptr,  // curves are removed by name only, all of them at once
     nullptr},
};

class NameLookupTest : public EngineTest, public testing::WithParamInterface<Registry> {};

TEST_P(NameLookupTest, TheFirstOfANameWinsWhateverHappensToTheList) {
    const Registry& r = GetParam();
    // The list is now w, x, x, b. Items are compared by address, since two of them share a name.
    void* w = r.add("w");
    void* first = r.add("x");
    void* second = r.add("x");
    void* b = r.add("b");
    EXPECT_EQ(r.find("x"), first) << "two of one name: the first";
    EXPECT_EQ(r.find("y"), nullptr) << "no such name";
    EXPECT_EQ(r.find(""), nullptr) << "the empty name, which nothing has";

    // The list becomes w, x, x, x. A lookup that let the latest rename win would return b here.
    r.rename(b, "x");
    EXPECT_EQ(r.find("x"), first) << "a later item renamed to the name comes after the first";
    EXPECT_EQ(r.find("b"), nullptr) << "the old name is gone";

    // The list becomes w, z, x, x, so the lookup must move on to the second item and not report
    // the name as gone.
    r.rename(first, "z");
    EXPECT_EQ(r.find("x"), second) << "the first renamed away: the next of that name";
    EXPECT_EQ(r.find("z"), first);

    // The list becomes x, z, x, x. The position in the list decides, not the order in which items
    // got the name.
    r.rename(w, "x");
    EXPECT_EQ(r.find("x"), w) << "an earlier item renamed to the name is the first now";
    // Both names are put back, so the list is w, x, x, x again and the removal below has a first
    // item to take.
    r.rename(w, "w");
    r.rename(first, "x");
    EXPECT_EQ(r.find("x"), first) << "renamed back, back in front";

    if (r.removeFirst) {
        // Takes out the item that first points to, so that pointer must not be used from here on.
        // What remains is w, x, x.
        r.removeFirst("x");
        EXPECT_EQ(r.find("x"), second) << "the first removed: the next of that name";
        EXPECT_EQ(r.find("w"), w);
    }
    if (r.addBehindItsBack) {
        // An item appended directly must be found even though lookups have already been made in
        // this registry.
        void* late = r.addBehindItsBack("late");
        EXPECT_EQ(r.find("late"), late) << "appended to the list it hands out";
    }
}

INSTANTIATE_TEST_SUITE_P(Registries, NameLookupTest, testing::ValuesIn(kRegistries),
                         [](const testing::TestParamInfo<Registry>& info) { return std::string(info.param.name); });

// A fixture without a parameter, for the cases that concern a single registry.
class NameLookup : public EngineTest {};

TEST_F(NameLookup, CurvesRemovedByNameGoAllAtOnce) {
    XCurveManagerClass& curves = XCurveManager::Instance();
    // The two curves named x have y between them, so the removal has to go on past the first match
    // and leave the one in between alone.
    for (const char* n : {"x", "y", "x"}) {
        auto* c = new XWaves;
        c->setName(n);
        curves.addCurve(c);
    }
    curves.deleteCurve("x");
    EXPECT_EQ(curves.getCurve("x"), nullptr);
    EXPECT_NE(curves.getCurve("y"), nullptr);
}

TEST_F(NameLookup, AResourceReadAgainFromXmlIsFoundByItsNewName) {
    XResourceManagerClass& resources = XResourceManager::Instance();
    XResource* system = resources.createSystemResource("old");
    resources.createSystemResource("new");
    // The resource is changed in place: the same pointer comes back under its new name. Both
    // resources are now called new, and the changed one wins because it was created first and
    // keeps its place in the list.
    EXPECT_EQ(resources.modifyResourceFromXML("old", "System", "<System><Name>new</Name></System>", ""), system);
    EXPECT_EQ(resources.getXResource(std::string("new")), system) << "the one further up the list";
    EXPECT_EQ(resources.getXResource(std::string("old")), nullptr);
}

}  // namespace
