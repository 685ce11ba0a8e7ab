#pragma once

#include <string>
#include <vector>

#include "Files.h"
#include "Registries.h"
#include "quenda/Quenda.h"
#include "script/VestaraTree.h"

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

    TempDir dir;
    CQuenda quenda;
    VestaraTree tree;
};
