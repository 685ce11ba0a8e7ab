#include "Registries.h"

#include "quenda/Seams.h"
#include "resources/XResourceManagerClass.h"
#include "timeline/XEffectManagerClass.h"
#include "values/XConstantsManagerClass.h"
#include "values/XCurveManagerClass.h"

void clearRegistries() {
    XEffectManager::Instance().freeEfects();
    XResourceManager::Instance().unLoadResources();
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
