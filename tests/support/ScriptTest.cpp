/*
 * Drives a script document through files in a temporary folder: text is written, loaded, processed
 * section by section, saved and read back. The fixture's own tree and the second one of a round
 * trip share one engine and the same process-wide registries.
 */
#include "ScriptTest.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "quenda/Seams.h"

namespace {

void loadInto(VestaraTree& tree, const std::string& path) {
    tree.loadVestaraFile(path.c_str());
    tree.processSections();
}

std::string saveFrom(VestaraTree& tree, const std::string& path) {
    tree.saveVestaraFile(path.c_str());
    return readFile(path);
}

}  // namespace

void ScriptTest::SetUp() {
    EngineTest::SetUp();
    // Follows the base SetUp, which takes the engine away from the resource manager.
    tree.setQuenda(&quenda);
}

// The registries go first: unloading a resource still needs its engine.
void ScriptTest::TearDown() { EngineTest::TearDown(); }

void ScriptTest::loadScript(const std::string& text) { loadInto(tree, dir.write("script/demo.zrk", text)); }

std::string ScriptTest::saveScript() { return saveFrom(tree, dir.file("saved.zrk")); }

void ScriptTest::linkSampleData() {
    std::filesystem::create_directory_symlink(fixturePath("shows/sample/data"), dir.file("data"));
}

void ScriptTest::expectRoundTrip(const std::string& script) {
    loadScript(script);
    // The first save is the reference, not the script, so spacing or defaults written differently
    // by hand do not matter.
    const std::string first = saveScript();
    // Both trees fill the same registries; without this the second load would meet the first one's
    // items.
    clearRegistries();
    VestaraTree again;
    again.setQuenda(&quenda);
    loadInto(again, dir.write("script/again.zrk", first));
    const std::string second = saveFrom(again, dir.file("again-saved.zrk"));
    EXPECT_EQ(first, second);
}

std::vector<std::string> ScriptTest::traced(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : quenda::seams::traceLines()) {
        // A line shorter than the prefix compares unequal, and an empty prefix matches every line.
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    }
    return lines;
}

BaseModifier* ScriptTest::addModifier(XEffect* effect, const std::string& key, const std::string& settings) {
    BaseModifier* m = effect->addModifierFromXml(key.c_str(), ("<" + key + ">" + settings + "</" + key + ">").c_str());
    EXPECT_NE(m, nullptr) << key;
    return m;
}
