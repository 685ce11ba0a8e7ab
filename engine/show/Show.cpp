/*
 * Opens a show, loads its script and loads it again on demand, on top of one player that lives as
 * long as the object. Opening finds the source, reads the options and then sets up the output;
 * only after that can a script load, since it is read through the same mounted files. Script loads
 * go through a memory guard into one common loader, which keeps the last text that loaded so that
 * a failed reload can fall back on it. Problems are held in two lists: the options' own, and the
 * full list, which each new load starts from a copy of the first.
 */
#include "show/Show.h"

#include <algorithm>

#include "core/LoadWithinMemory.h"
#include "core/Vestara.h"
#include "core/XOptions.h"
#include "edit/XIncrementalLoad.h"
#include "edit/XScriptText.h"
#include "quenda/Quenda.h"
#include "resources/XResourceManagerClass.h"
#include "resources/XShaderPlaneResource.h"
#include "script/VestaraTree.h"
#include "script/XScriptContext.h"
#include "script/XmlNode.h"
#include "script/XmlTree.h"
#include "timeline/XLayerManager.h"

Show::Show() : player_(std::make_unique<Vestara>(nullptr, SW_SHOWNORMAL, nullptr)) {}

Show::~Show() {
    // The show's resources are given back while the window and its context live.
    if (player_) player_->getVestaraTree()->unloadShow();
}

// Failure comes back in two ways: loadWithinMemory returns false with its own reason in `error`,
// or openShow ran to its end and `opened` holds its answer.
bool Show::open(const std::string& path, const ShowOverrides& overrides, Output output, std::string& error) {
    bool opened = false;
    if (!loadWithinMemory(
            path.empty() ? "." : path, [&] { opened = openShow(path, overrides, output, error); }, error)) {
        return false;
    }
    return opened;
}

bool Show::withinMemory(XProblemList& problems, const std::function<bool()>& load) {
    bool loaded = false;
    std::string error;
    if (loadWithinMemory(
            source_.displayPath(ShowSource::kScript), [&] { loaded = load(); }, error))
        return loaded;
    problems.add(source_.displayPath(ShowSource::kScript), 0, quenda::Severity::Error, error, true);
    player_->getVestaraTree()->unloadShow();
    loaded_ = false;
    return false;
}

bool Show::openShow(const std::string& path, const ShowOverrides& overrides, Output output, std::string& error) {
    CQuenda& quenda = *player_->getQuenda();
    if (!source_.open(path, *quenda.Xfs(), error)) return false;
    // Only a window on screen plays sound; before the soundtrack loads, which
    // would open the sound card.
    if (output != Output::Window) quenda.Audio()->SetOffline();
    // Options that do not parse leave their defaults: enough to read the
    // rest of a show that is not drawn.
    const bool read = readOptions(overrides, error);
    // readOptions fills `error` when the document cannot be read, but not when it fails to parse.
    // With Output::None the second case goes on with what options there are, yet the final result
    // is still false, with the problems listed and `error` left empty.
    if (!read && (output != Output::None || !error.empty())) return false;
    if (!applyOptions(output, error)) return false;
    // Copied again because applyOptions can add problems of the data archive to options_ after
    // readOptions made its copy.
    problems_ = options_;
    return read;
}

bool Show::readOptions(const ShowOverrides& overrides, std::string& error) {
    std::string bytes;
    if (!source_.read(*player_->getQuenda()->Xfs(), ShowSource::kOptions, bytes)) {
        error =
            source_.displayPath(ShowSource::kOptions) + ": cannot be read: " + player_->getQuenda()->Xfs()->LastError();
        return false;
    }
    const bool parsed =
        player_->readOptionsDocument(bytes, source_.displayPath(ShowSource::kOptions), source_.basePath(), options_);
    problems_ = options_;
    if (!parsed) return false;
    XOptions& options = *player_->getXOptions();
    // Overrides come after the parse so that they win: with a width of 1280 in the options, an
    // override of 640 gives 640, while 0 leaves 1280.
    if (overrides.width > 0) options.width = overrides.width;
    if (overrides.height > 0) options.height = overrides.height;
    if (overrides.fullScreen >= 0) options.fullScreen = overrides.fullScreen == 1;
    if (source_.packed()) {
        // The show's own archive is mounted already.
        options.packFile.clear();
    } else if (!options.packFile.empty() && options.packFile[0] != '/') {
        // A relative archive name is taken from the show's root: "data.zip" in a show at
        // "/shows/a" becomes "/shows/a/data.zip". An absolute name stays as it is.
        options.packFile = source_.basePath() + options.packFile;
    }
    title_ = options.title;
    return true;
}

bool Show::applyOptions(Output output, std::string& error) {
    XOptions& options = *player_->getXOptions();
    CQuenda& quenda = *player_->getQuenda();
    // What opening the data archive finds is a problem of the options, at the element that names it.
    XScriptContext::Collect collect(options_, source_.displayPath(ShowSource::kOptions), source_.basePath());
    XmlNode* root = player_->getOptionsTree() ? player_->getOptionsTree()->getXmlTreeRoot() : nullptr;
    XScriptContext::Scope scope(root ? root->findNode("PackWyx") : nullptr);
    CXDebug::Catching catching;
    try {
        // With nothing to draw, only the parts that reading a script relies on are set up: screen
        // constants, heap, file cache and data archive. No window is asked for.
        if (output == Output::None) {
            options.registerScreenConstants();
            quenda.Mem()->InitHeap(static_cast<uint32_t>(options.heapSize), 0);
            quenda.Fsf()->Init(static_cast<uint32_t>(options.fileCacheSize));
            if (!options.packFile.empty()) quenda.Xfs()->OpenMasterFile(options.packFile.c_str());
        } else {
            // SDL's offscreen driver draws with real OpenGL and needs no display.
            if (output == Output::Offscreen) {
                // Must come before SetXOptions, because SDL chooses its video driver from the
                // environment when video starts. The last argument replaces a value already set
                // there.
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
                options.fullScreen = false;
            }
            options.SetXOptions(nullptr, SW_SHOWNORMAL);
        }
    } catch (const CXDebug::Failure& failure) {
        error = failure.what();
        return false;
    }
    return true;
}

bool Show::loadScript(const std::string& bytes, XProblemList& problems) {
    const std::string name = source_.displayPath(ShowSource::kScript);
    // Marks where this load's problems begin. With two options problems in the list it is 2, so
    // the renaming of files below leaves entries 0 and 1 alone.
    const size_t before = problems.size();
    // What it held of the show before goes with the show.
    incremental_.reset();
    CXDebug::Catching catching;
    try {
        loaded_ = player_->loadScriptDocument(bytes, name, source_.basePath(), problems);
        // Other files of the show (shaders) are said as the script is: from where the show was named.
        problems.showFiles(before,
                           [&](const std::string& file) { return file == name ? file : source_.displayPath(file); });
    } catch (const CXDebug::Failure& failure) {
        problems.add(name, 0, quenda::Severity::Error, failure.what(), true);
        player_->getVestaraTree()->unloadShow();
        loaded_ = false;
    }
    // Changed only on success, so after a failed load it still holds the text loadAgain falls back
    // on.
    if (loaded_) loadedScript_ = bytes;
    return loaded_;
}

// Tries the cheapest way first: the same text needs no load, a changed one is applied in place,
// and anything else is loaded whole. whyLoadedWhole_ is written only on the way to the last two.
bool Show::loadEdit(const XScriptText& script, const std::function<void()>& beforeWholeLoad) {
    editedInPlace_ = false;
    if (loaded_ && script.text() == loadedScript_) {
        // Nothing to change; what loaded is noted for the edits to come.
        if (!incremental_) noteLoaded(script);
        editedInPlace_ = true;
        return true;
    }
    if (loaded_) {
        if (!incremental_) {
            // Read from the text that loaded: a load as a whole happened since.
            XScriptText was;
            std::string error;
            if (was.assign(loadedScript_, error)) noteLoaded(was);
        }
        whyLoadedWhole_.clear();
        if (incremental_ && incremental_->apply(script, whyLoadedWhole_)) {
            loadedScript_ = script.text();
            editedInPlace_ = true;
            return true;
        }
        if (whyLoadedWhole_.empty()) whyLoadedWhole_ = "the show was not loaded item by item";
    } else {
        whyLoadedWhole_ = "no show was loaded";
    }
    // Called before loadText, whose first act is to unload the show; pointers into it would dangle
    // afterwards.
    if (beforeWholeLoad) beforeWholeLoad();
    // The text at hand has its elements found already.
    const bool loaded = loadText(script.text());
    // After a failure the older script may be loaded instead, so `script` must not be noted.
    // incremental_ then stays empty, and the next edit rebuilds it from loadedScript_.
    if (loaded) noteLoaded(script);
    return loaded;
}

void Show::noteLoaded(const XScriptText& script) {
    // Holds on to the player's tree. incremental_ is declared after player_, so it is destroyed
    // first; keep that order.
    incremental_ = std::make_unique<XIncrementalLoad>(*player_->getVestaraTree());
    incremental_->loaded(script);
}

void Show::checkShaders() { player_->getQuenda()->Shd()->SetCheckWithoutWindow(true); }

bool Show::load() {
    return withinMemory(problems_, [this] { return readAndLoad(); });
}

bool Show::readAndLoad() {
    problems_ = options_;
    std::string bytes;
    if (!source_.read(*player_->getQuenda()->Xfs(), ShowSource::kScript, bytes)) {
        problems_.add(source_.displayPath(ShowSource::kScript), 0, quenda::Severity::Error,
                      "cannot be read: " + player_->getQuenda()->Xfs()->LastError(), true);
        loaded_ = false;
        return false;
    }
    return loadScript(bytes, problems_);
}

// A failure here does not stop a reload: the option values stay as they were, and the problem
// shows once the load copies options_ into problems_.
void Show::readOptionsAgain() {
    std::string bytes;
    if (!source_.read(*player_->getQuenda()->Xfs(), ShowSource::kOptions, bytes)) {
        options_.clear();
        options_.add(source_.displayPath(ShowSource::kOptions), 0, quenda::Severity::Error,
                     "cannot be read: " + player_->getQuenda()->Xfs()->LastError());
        return;
    }
    useOptions(bytes);
}

bool Show::useOptions(const std::string& text) {
    XOptions& options = *player_->getXOptions();
    const XOptions before = options;
    options_.clear();
    // The parse writes straight into the player's options, hence the copy to restore. After a
    // failure options_ keeps the problems of the rejected text, while problems_ is untouched until
    // the next load.
    if (!player_->readOptionsDocument(text, source_.displayPath(ShowSource::kOptions), source_.basePath(), options_)) {
        options = before;
        return false;
    }
    // What the open window and files take as they are; the size, the mode and
    // the archive stay as they were opened.
    options.width = before.width;
    options.height = before.height;
    options.fullScreen = before.fullScreen;
    options.packFile = before.packFile;
    options.heapSize = before.heapSize;
    options.fileCacheSize = before.fileCacheSize;
    CQuenda& quenda = *player_->getQuenda();
    if (options.clearColor != before.clearColor) quenda.Vgs()->SetClearColor(options.clearColor);
    if (options.antialiasing != before.antialiasing) quenda.H3d()->SetAntialias(options.antialiasing);
    if (options.bilinealFiltering != before.bilinealFiltering) {
        quenda.H3d()->SetBilinealFiltering(options.bilinealFiltering);
    }
    title_ = options.title;
    // The script's problems follow the options' ones.
    std::vector<XProblem> script;
    for (const XProblem& problem : problems_.all())
        if (problem.file != source_.displayPath(ShowSource::kOptions)) script.push_back(problem);
    problems_ = options_;
    for (const XProblem& problem : script) problems_.add(problem);
    return true;
}

bool Show::reload() {
    // Options go first: loadAgain registers the screen constants from them, and load() begins its
    // problem list with theirs.
    readOptionsAgain();
    // Files changed on disk: nothing read before may be used again.
    player_->getQuenda()->Fsf()->Clear();
    return loadAgain([this] { return load(); });
}

bool Show::loadText(const std::string& script) {
    return loadAgain([this, &script] {
        problems_ = options_;
        return withinMemory(problems_, [this, &script] { return loadScript(script, problems_); });
    });
}

bool Show::loadAgain(const std::function<bool()>& load) {
    player_->getVestaraTree()->unloadShow();
    loaded_ = false;
    player_->getXOptions()->registerScreenConstants();
    if (load()) return true;
    // Empty until a script has loaded once. The fallback reports into a list that is thrown away,
    // so problems_ keeps telling why the new script failed. False is returned even when the
    // fallback succeeds, so loaded() may be true after it.
    if (!loadedScript_.empty()) {
        player_->getXOptions()->registerScreenConstants();
        XProblemList known;
        withinMemory(known, [this, &known] { return loadScript(loadedScript_, known); });
    }
    return false;
}

bool Show::reloadShaders(const std::vector<std::string>& files) {
    if (!loaded_ || files.empty()) return false;
    XResourceManagerClass* resources = player_->getVestaraTree()->getXResourceManager();
    std::vector<XShaderPlaneResource*> planes;
    for (int i = 0; i < resources->size(); ++i) {
        XResource* r = resources->getXResource(static_cast<unsigned int>(i));
        if (r && r->getType() == XRES_SHADERPLANE) planes.push_back(static_cast<XShaderPlaneResource*>(r));
    }
    CXShd* shaders = player_->getQuenda()->Shd();
    // All files are checked before any is reloaded, so one that no plane reads turns the whole
    // request down with nothing changed.
    for (const std::string& file : files) {
        const bool read = std::any_of(planes.begin(), planes.end(), [&](XShaderPlaneResource* p) {
            return shaders->ShaderPlaneReads(p->getShaderHandle(), file.c_str());
        });
        if (!read) return false;
    }
    player_->getQuenda()->Fsf()->Clear();
    for (const std::string& file : files) {
        XProblemList found;
        {
            XScriptContext::Collect collect(found, source_.displayPath(ShowSource::kScript), source_.basePath());
            for (XShaderPlaneResource* plane : planes) plane->reloadIfReads(file);
        }
        found.showFiles(0, [&](const std::string& name) { return source_.displayPath(name); });
        // Each path must begin with basePath(), which is cut off by length: with "/shows/a/" (9
        // characters), "/shows/a/shaders/x.glsl" leaves "shaders/x.glsl". For a packed show the
        // base is empty and the name stays whole.
        const std::string shown = source_.displayPath(file.substr(source_.basePath().size()));
        // The old problems go before the new ones are added; the other way round, the new ones
        // filed under this name would be dropped too.
        problems_.forgetFile(shown);
        for (const XProblem& p : found.all()) problems_.add(p);
    }
    return true;
}

std::string Show::headline() const {
    // Errors outrank warnings, and a count above zero means the list has a first entry to
    // dereference. Without errors, one warning reads "1 warning" and three read "3 warnings".
    if (problems_.errors() > 0) {
        const XProblem& first = *problems_.first();
        return first.file + ":" + std::to_string(first.line) + ": " + first.text;
    }
    const int warnings = problems_.warnings();
    if (warnings == 0) return std::string();
    return std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
}

float Show::end() const { return player_->getVestaraTree()->getXLayerManager()->getMaxTime(); }

XSoundTrackResource* Show::music() const { return player_->getVestaraTree()->getXSoundTrack(); }
