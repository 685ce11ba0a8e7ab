/*
 * Brings the process-wide managers back to empty before and after each test, and offers small
 * helpers for paths and script text.
 */
#include "Registries.h"

#include "quenda/Seams.h"
#include "resources/XResourceManagerClass.h"
#include "timeline/XEffectManagerClass.h"
#include "values/XConstantsManagerClass.h"
#include "values/XCurveManagerClass.h"

void clearRegistries() {
    XEffectManager::Instance().freeEfects();
    XResourceManager::Instance().unLoadResources();
    // Only after the resources are unloaded, since unloading still needs the engine.
    XResourceManager::Instance().setQuenda(nullptr);
    XCurveManager::Instance().freeCurves();
    XConstantsManager::Instance().unLoadConstants();
}

void EngineTest::SetUp() {
    quenda::seams::reset();
    quenda::seams::throwOnFatal();
    clearRegistries();
}

void EngineTest::TearDown() {
    clearRegistries();
    quenda::seams::reset();
}

std::string fixturePath(const std::string& relative) { return std::string(VESTARA_SOURCE_DIR) + "/" + relative; }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // EXPECT_NE does not end the function, so a missing `from` fails the test and returns the text
    // unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}
