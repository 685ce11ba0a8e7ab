#include "core/Vestara.h"

#include <cmath>
#include <fstream>
#include <string>

#include "core/XFactory.h"
#include "core/XGlobalTimeManager.h"
#include "core/XOptions.h"
#include "core/XShowClock.h"
#include "music/XMusicValues.h"
#include "quenda/Quenda.h"
#include "resources/XSoundTrackResource.h"
#include "script/VestaraTree.h"
#include "script/XmlTree.h"
#include "timeline/XEffect.h"
#include "timeline/XInterval.h"
#include "timeline/XLayerManager.h"

namespace {
const char* const kCaption = "Vestara Error";
}

Vestara::Vestara(HINSTANCE instance, int showCommand, HWND parent)
    : showCommand_(showCommand), instance_(instance), parent_(parent) {
    quenda_ = std::make_unique<CQuenda>();
    tree_ = std::make_unique<VestaraTree>();
    tree_->setQuenda(quenda_.get());
    options_ = std::make_unique<XOptions>();
    options_->quenda = quenda_.get();
    tree_->getMusic().setTempo(&options_->musicTempo);
}

Vestara::~Vestara() {
    tree_.reset();
    options_.reset();
    optionsTree_.reset();
    quenda_.reset();
}

void Vestara::readOptions(const char* path) {
    const std::string name = CXXfs::NormalizePath(path);
    if (!std::ifstream(name)) {
        quenda_->Debug()->ShowMessageAndExit(("Script ZRK file doesn't exists\n" + name).c_str(), kCaption);
    }
    // The show's folder is where its options are; what it names is read from there and below only.
    const size_t slash = name.find_last_of('/');
    quenda_->Xfs()->SetRoot(slash == std::string::npos ? "." : name.substr(0, slash + 1).c_str());
    optionsTree_ = std::make_unique<XmlTree>();
    optionsTree_->loadXMLFromFile(name.c_str());
    if (parent_) options_->SetWindowHandle(parent_);
    processOptionsTree();
}

void Vestara::loadXOptions(const char* path) {
    readOptions(path);
    options_->SetXOptions(instance_, showCommand_);
}

void Vestara::loadXOptionsNoCreateWindow(const char* path) { readOptions(path); }

void Vestara::processOptionsTree() { options_->readOptions(optionsTree_ ? optionsTree_->getXmlTreeRoot() : nullptr); }

void Vestara::loadVestaraTree(const char* path) {
    try {
        tree_->loadVestaraFile(path);
        tree_->processSections();
    } catch (const UnknownFactoryKey& e) {
        const std::string text = "Unknown Type: the script " + std::string(path ? path : "") +
                                 " has an element named \"" + e.key() + "\", which is no known kind";
        quenda_->Debug()->ShowMessageAndExit(text.c_str(), kCaption);
    }
}

void Vestara::drawIntervals(float time, const std::vector<XInterval*>& active) {
    tree_->getMusic().setTime(time);
    for (XInterval* interval : active) {
        XEffect* effect = interval->getEffect();
        XGlobalTimeManager::EffectTime = time - interval->getStartTime();
        XGlobalTimeManager::TotalEffectTime = interval->getEndTime() - interval->getStartTime();
        if (effect) effect->draw(XGlobalTimeManager::EffectTime, XGlobalTimeManager::TotalEffectTime);
    }
}

void Vestara::playDemo() {
    std::vector<XInterval*> active;
    XLayerManager* layers = tree_->getXLayerManager();
    CXKbd* keys = quenda_->Kbd();
    XShowClock clock(tree_->getXSoundTrack(), layers->getMaxTime());
    clock.start();
    bool seek = false;
    if (!keys->KeyState(VK_ESCAPE)) {
        for (;;) {
            if (!quenda_->StillAlive()) break;
            if (keys->KeyState(VK_RIGHT)) {
                clock.move(100);
                seek = true;
            }
            if (keys->KeyState(VK_LEFT)) {
                clock.move(-100);
                seek = true;
            }
            const float t = clock.now();
            if (seek) {
                clock.seekTo(t);
                seek = false;
            }
            if (!(t < layers->getMaxTime())) break;
            layers->getActiveIntervalsNoClear(t, active);
            drawIntervals(t, active);
            quenda_->Vgs()->RenderScene(nullptr, nullptr, 0);
            if (keys->KeyState(VK_ESCAPE)) break;
        }
    }
    clock.stop();
}

void Vestara::renderFrame(float time) {
    if (!quenda_->StillAlive()) return;
    // Small steps leave the music alone; a jump moves it.
    XSoundTrackResource* music = tree_->getXSoundTrack();
    if (std::fabs(time - lastFrameTime_) > 1.0f && music) music->setTime(time);
    lastFrameTime_ = time;
    drawFrame(time);
}

void Vestara::drawFrame(float time) {
    tree_->getXLayerManager()->getActiveIntervalsNoClear(time, frameIntervals_);
    drawIntervals(time, frameIntervals_);
    tree_->getQuenda()->Vgs()->RenderScene(nullptr, nullptr, 0);
}
