/*
 * Drives a show from its two documents to the screen. The options are read first, which also sets
 * the folder that file names resolve from and, through loadXOptions, opens the window; then the
 * script fills the tree, and playDemo or a host's frame calls draw it. Each frame asks the layer
 * manager for the intervals active at a time, publishes their local times in XGlobalTimeManager
 * and draws their effects. The path-based loads end the process on failure, while the in-memory
 * ones return false and leave the messages in the caller's problem list.
 */
#include "core/Vestara.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/LoadWithinMemory.h"
#include "core/XFactory.h"
#include "core/XGlobalTimeManager.h"
#include "core/XOptions.h"
#include "core/XShowClock.h"
#include "music/XMusicValues.h"
#include "quenda/Quenda.h"
#include "resources/XSoundTrackResource.h"
#include "script/VestaraTree.h"
#include "script/XProblemList.h"
#include "script/XScriptContext.h"
#include "script/XUnreadElements.h"
#include "script/XmlTree.h"
#include "timeline/XEffect.h"
#include "timeline/XInterval.h"
#include "timeline/XLayerManager.h"

namespace {
const char* const kCaption = "Vestara Error";
const char* const kParseError = "Error: could not parse XML file";

// A load that runs out of memory ends the process as a broken show does.
void loadOrExit(const CQuenda& quenda, const char* path, const std::function<void()>& load) {
    std::string error;
    if (!loadWithinMemory(CXXfs::NormalizePath(path), load, error)) {
        quenda.Debug()->ShowMessageAndExit(error.c_str(), kCaption);
    }
}

// The document `bytes`, parsed; null, with the reason at its line in
// `problems`, when it is not well-formed.
std::unique_ptr<XmlTree> parsed(const std::string& bytes, const std::string& name, XProblemList& problems) {
    auto tree = std::make_unique<XmlTree>();
    std::string error;
    int line = 0;
    if (tree->parse(bytes, name, error, line)) return tree;
    problems.add(name, line, quenda::Severity::Error, error, true);
    return nullptr;
}
}  // namespace

// The tree's music receives the address of the options' tempo, not a copy, so values read later
// from the options document reach it without another call. This ties the tree's lifetime to the
// options.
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
    // Reverse of the dependencies: the tree points into the options and the engine, and the
    // options point to the engine, so the engine goes last.
    tree_.reset();
    options_.reset();
    optionsTree_.reset();
    quenda_.reset();
}

std::string Vestara::readWhole(const std::string& file, const char* missing) {
    std::vector<uint8_t> bytes;
    std::string why;
    const quenda::ReadResult read = CXXfs::LoadDiskFile(file.c_str(), bytes, quenda::kDocumentLimit, why);
    if (read == quenda::ReadResult::TooLarge) {
        // Refused from its size, unread, as a document that does not parse.
        XProblemList problems;
        problems.add(file, 0, quenda::Severity::Error, why, true);
        problems.print(stderr);
        CXDebug::Fatal(kParseError, kCaption, -1);
    }
    // Any result other than a complete read ends here, so the return below only sees whole files.
    if (read != quenda::ReadResult::Read) {
        quenda_->Debug()->ShowMessageAndExit((std::string(missing) + "\n" + file).c_str(), kCaption);
    }
    return std::string(bytes.begin(), bytes.end());
}

void Vestara::readOptions(const char* path) {
    const std::string name = CXXfs::NormalizePath(path);
    // The show's folder is where its options are; what it names is read from there and below only.
    const size_t slash = name.find_last_of('/');
    // The slash is kept: "shows/a/options.xml" gives "shows/a/". A bare file name gives an empty
    // folder, and the root then becomes ".".
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string bytes = readWhole(name, "Script ZRK file doesn't exists");
    quenda_->Xfs()->SetRoot(folder.empty() ? "." : folder.c_str());
    // Must come before SetXOptions, which chooses between opening a window and using the host's by
    // what this call records.
    if (parent_) options_->SetWindowHandle(parent_);
    XProblemList problems;
    const bool parsed = readOptionsDocument(bytes, name, folder, problems);
    // Printed before the check, because Fatal ends the process and the reasons would be lost.
    problems.print(stderr);
    if (!parsed) CXDebug::Fatal(kParseError, kCaption, -1);
}

bool Vestara::readOptionsDocument(const std::string& bytes, const std::string& name, const std::string& basePath,
                                  XProblemList& problems) {
    std::unique_ptr<XmlTree> tree = parsed(bytes, name, problems);
    if (!tree) return false;
    // Replaced only after a successful parse, so a malformed document leaves the earlier one in
    // place.
    optionsTree_ = std::move(tree);
    {
        XScriptContext::Collect collect(problems, name, basePath);
        processOptionsTree();
        // Runs after the options are processed, since reading them is what marks elements as read.
        XUnreadElements::report(optionsTree_->getXmlTreeRoot(), false);
    }
    problems.sort();
    return true;
}

void Vestara::loadXOptions(const char* path) {
    // Opening the window is inside the guarded call too, so running out of memory there ends with
    // the same message.
    loadOrExit(*quenda_, path, [&] {
        readOptions(path);
        options_->SetXOptions(instance_, showCommand_);
    });
}

void Vestara::loadXOptionsNoCreateWindow(const char* path) {
    loadOrExit(*quenda_, path, [&] { readOptions(path); });
}

void Vestara::processOptionsTree() { options_->readOptions(optionsTree_ ? optionsTree_->getXmlTreeRoot() : nullptr); }

void Vestara::loadVestaraTree(const char* path) {
    const std::string file = CXXfs::NormalizePath(path ? path : "");
    XProblemList problems;
    bool loaded = false;
    // Only the reading and building are guarded; the outcome leaves through the captured loaded
    // and problems, so the problems can be printed before any exit below.
    loadOrExit(*quenda_, path, [&] {
        const std::string bytes = readWhole(file, "Script ZRK file doesn't exists");
        loaded = loadScriptDocument(bytes, file, VestaraTree::basePathOf(path ? path : ""), problems);
    });
    problems.print(stderr);
    if (loaded) return;
    // A reason recorded by the tree is more exact than the general parse error, so it is shown in
    // preference.
    if (!tree_->stoppedBy().empty()) {
        quenda_->Debug()->ShowMessageAndExit(tree_->stoppedBy().c_str(), kCaption);
    }
    CXDebug::Fatal(kParseError, kCaption, -1);
}

bool Vestara::loadScriptDocument(const std::string& bytes, const std::string& name, const std::string& basePath,
                                 XProblemList& problems) {
    std::unique_ptr<XmlTree> script = parsed(bytes, name, problems);
    if (!script) return false;
    // The tree takes ownership of the parsed script here, before its sections are processed.
    tree_->setScript(std::move(script), basePath);
    {
        XScriptContext::Collect collect(problems, name, basePath);
        tree_->processSections();
    }
    problems.sort();
    // Recorded problems do not by themselves fail the load; only those that stop it lead to the
    // unload below.
    if (!problems.stopsLoad()) return true;
    tree_->unloadShow();
    return false;
}

// Effects get time relative to their interval: at time 11.5, an interval from 10 to 14 gives
// EffectTime 1.5 and TotalEffectTime 4. Both statics are set even when the interval has no effect,
// and keep the last interval's values afterwards.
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
    // The show is only shown: its frames may go straight to the window.
    quenda_->Vgs()->DrawIntoWindow(true);
    clock.start();
    bool seek = false;
    // Escape already down before the first frame skips the loop, so nothing is drawn.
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
            // Read once, after the key moves, so that the seek, the end test and the drawing all
            // use the same moment. With both arrows held, the moves cancel out but the seek still
            // happens.
            const float t = clock.now();
            if (seek) {
                clock.seekTo(t);
                seek = false;
            }
            // Reaching the maximum time exactly also ends the show, so a show of length 0 draws no
            // frame.
            if (!(t < layers->getMaxTime())) break;
            layers->getActiveIntervalsNoClear(t, active);
            drawIntervals(t, active);
            quenda_->Vgs()->RenderScene(nullptr, nullptr, 0);
            if (keys->KeyState(VK_ESCAPE)) break;
        }
    }
    clock.stop();
    // Put back to off, since a host may go on to draw frames by other calls.
    quenda_->Vgs()->DrawIntoWindow(false);
}

void Vestara::renderFrame(float time) {
    if (!quenda_->StillAlive()) return;
    // Small steps leave the music alone; a jump moves it.
    XSoundTrackResource* music = tree_->getXSoundTrack();
    // The comparison is with the last frame rendered here: going from 10.0 to 10.5 leaves the
    // music alone, going to 11.5 sets it. The last time starts at 0, so a first frame at 5 seconds
    // counts as a jump.
    if (std::fabs(time - lastFrameTime_) > 1.0f && music) music->setTime(time);
    lastFrameTime_ = time;
    drawFrame(time);
}

// Fills the same interval buffer as catchUp, so the two must not run at once on one player.
void Vestara::drawFrame(float time) {
    tree_->getXLayerManager()->getActiveIntervalsNoClear(time, frameIntervals_);
    drawIntervals(time, frameIntervals_);
    tree_->getQuenda()->Vgs()->RenderScene(nullptr, nullptr, 0);
}

// For frame 5 from 0, frames 0 to 3 run with drawing skipped and frame 4 is drawn and then
// discarded; frame 5 itself is left to the caller. From 3, only frame 3 is skipped through before
// frame 4.
void Vestara::catchUp(int64_t frame, int fps, int64_t from) {
    // frameTime divides by fps, so a rate of zero or less does nothing.
    if (fps <= 0) return;
    CXVgs* vgs = quenda_->Vgs();
    // Only a run from the start resets the drawing state and the random seed; a later start must
    // keep what the earlier frames left. Negative values count as 0.
    if (from <= 0) {
        from = 0;
        vgs->ResetDrawingState();
        quenda_->Mth()->SetRndSeed(CXMth::kFirstSeed);
    }
    XLayerManager* layers = tree_->getXLayerManager();
    vgs->SkipDrawing(true);
    // Frames run in order and none is left out, because each may change state that the next one
    // builds on.
    for (int64_t k = from; k + 1 < frame; ++k) {
        const float t = frameTime(k, fps);
        layers->getActiveIntervalsNoClear(t, frameIntervals_);
        drawIntervals(t, frameIntervals_);
        vgs->DiscardScene();
    }
    vgs->SkipDrawing(false);
    // Drawn, for what render textures keep.
    if (frame > from) {
        const float t = frameTime(frame - 1, fps);
        layers->getActiveIntervalsNoClear(t, frameIntervals_);
        drawIntervals(t, frameIntervals_);
        vgs->DiscardScene();
    }
}
