#include "ScriptTest.h"

void ScriptTest::SetUp() {
    EngineTest::SetUp();
    tree.setQuenda(&quenda);
}

// The registries go first: unloading a resource still needs its engine.
void ScriptTest::TearDown() { EngineTest::TearDown(); }

void ScriptTest::loadScript(const std::string& text) {
    const std::string path = dir.write("script/demo.zrk", text);
    tree.loadVestaraFile(path.c_str());
    tree.processConstastsTree();
    tree.processResourceTree();
    tree.processCurvesTree();
    tree.processEffectsTree();
    tree.processLayersTree();
}

std::string ScriptTest::saveScript() {
    const std::string path = dir.file("saved.zrk");
    tree.saveVestaraFile(path.c_str());
    return readFile(path);
}
