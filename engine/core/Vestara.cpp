#include "core/Vestara.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/XFactory.h"
#include "core/XGlobalTimeManager.h"
#include "core/XOptions.h"
#include "core/XShowClock.h"
#include "quenda/Quenda.h"
#include "resources/XSoundTrackResource.h"
#include "script/VestaraTree.h"
#include "script/XUtil.h"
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

void Vestara::processOptionsTree() {
    XmlNode* root = optionsTree_ ? optionsTree_->getXmlTreeRoot() : nullptr;
    XmlNode* options = root ? root->findNode("Options") : nullptr;
    if (!options) return;
    XOptions& o = *options_;
    for (XmlNode* child : options->getChildren()) {
        if (!child) quenda_->Debug()->ShowMessageAndExit("Error in optiones nodes", kCaption);
        const std::string& name = child->getName();
        if (name == "Screen") {
            o.width = std::atoi(child->findElement("Width").c_str());
            o.height = std::atoi(child->findElement("Height").c_str());
            o.fullScreen = child->findElement("FullScreen") == "TRUE";
            o.antialiasing = child->findElement("Antialiasing") == "TRUE";
            o.bilinealFiltering = child->findElement("BilinealFiltering") == "TRUE";
            o.clearColor = XUtil::hexStringToDword(child->findElement("ClearColor"), 6);
            o.title = child->findElement("Title");
        } else if (name == "XMem") {
            o.heapSize = static_cast<int>(static_cast<uint32_t>(std::atoi(child->findElement("Init").c_str())) << 20);
        } else if (name == "XFsf") {
            o.fileCacheSize =
                static_cast<int>(static_cast<uint32_t>(std::atoi(child->findElement("Init").c_str())) << 20);
            const std::string pack = child->findElement("PackWyx");
            if (!pack.empty()) o.packFile = pack;
        } else if (name == "XO3d") {
            o.objectSetting = std::atoi(child->findElement("Init").c_str());
        } else if (name == "XOctreeAABB") {
            o.octreeSetting = std::atoi(child->findElement("Init").c_str());
        }
    }
}

void Vestara::loadVestaraTree(const char* path) {
    try {
        tree_->loadVestaraFile(path);
        tree_->processConstastsTree();
        tree_->processResourceTree();
        tree_->processCurvesTree();
        tree_->processEffectsTree();
        tree_->processLayersTree();
    } catch (const UnknownFactoryKey& e) {
        const std::string text = "Unknown Type: the script " + std::string(path ? path : "") +
                                 " has an element named \"" + e.key() + "\", which is no known kind";
        quenda_->Debug()->ShowMessageAndExit(text.c_str(), kCaption);
    }
}

void Vestara::drawIntervals(float time, const std::vector<XInterval*>& active) {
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
    tree_->getXLayerManager()->getActiveIntervalsNoClear(time, frameIntervals_);
    drawIntervals(time, frameIntervals_);
    tree_->getQuenda()->Vgs()->RenderScene(nullptr, nullptr, 0);
}
