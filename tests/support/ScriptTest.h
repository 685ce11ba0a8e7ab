#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "Files.h"
#include "Registries.h"
#include "quenda/Quenda.h"
#include "modifiers/BaseModifier.h"
#include "resources/XResourceManagerClass.h"
#include "script/VestaraTree.h"
#include "timeline/XEffect.h"

// A test that loads scripts into a script document over a headless engine.
class ScriptTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `text` as script/demo.zrk below the test's folder and runs
    // every section loader in the player's order.
    void loadScript(const std::string& text);
    // Saves the whole model and returns the written text.
    std::string saveScript();
    // The bundled show's data files, as data\... below the test's folder.
    void linkSampleData();
    // Loads, saves, empties the registries, loads the saved text and saves
    // again; both saved texts must be the same.
    void expectRoundTrip(const std::string& script);
    // The lines of the call trace that start with `prefix`.
    std::vector<std::string> traced(const std::string& prefix) const;

    // The first resource of that name, as its class; null for another class.
    template <class T = XResource>
    T* resource(const std::string& name) const {
        return dynamic_cast<T*>(XResourceManager::Instance().getXResource(name));
    }
    // A script of these resource elements only.
    static std::string wrap(const std::string& resources) {
        return "<ZRK><Resources>" + resources + "</Resources></ZRK>";
    }
    // A modifier of the key, read from an element holding `settings` and
    // filed in the effect.
    static BaseModifier* addModifier(XEffect* effect, const std::string& key, const std::string& settings);
    // What saveXML writes.
    template <class T>
    static std::string saved(T* item) {
        std::ostringstream os;
        item->saveXML(os);
        return os.str();
    }

    TempDir dir;
    CQuenda quenda;
    VestaraTree tree;
};
