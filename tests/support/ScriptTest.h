#pragma once

#include <string>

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

    TempDir dir;
    CQuenda quenda;
    VestaraTree tree;
};
