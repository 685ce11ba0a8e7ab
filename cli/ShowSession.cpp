/*
 * Opens a show's options, then loads its script into the player's tree, with the reason for a
 * failure left in `error`. open() comes before load(), since it sets the root and archive that the
 * script is read through. load() passes the text by way of loadScript() to parseAndLoad(), which
 * keeps it in `loaded_` once it has loaded. reload() unloads the show, loads it anew and falls
 * back on the kept text when that fails.
 */
#include "ShowSession.h"

#include "core/LoadWithinMemory.h"
#include "core/Vestara.h"
#include "core/XFactory.h"
#include "core/XOptions.h"
#include "quenda/Quenda.h"
#include "script/VestaraTree.h"
#include "script/XmlTree.h"
#include "timeline/XLayerManager.h"

ShowSession::ShowSession(ShowSource source)
    : source_(std::move(source)), player_(std::make_unique<Vestara>(nullptr, SW_SHOWNORMAL, nullptr)) {}

ShowSession::~ShowSession() {
    // The show's resources are given back while the window and its context live.
    if (player_) player_->getVestaraTree()->unloadShow();
}

// Two results are kept apart: the return value of loadWithinMemory tells whether the guarded work
// ran through, and `opened` whether openOptions itself succeeded.
bool ShowSession::open(const ShowOverrides& overrides, std::string& error) {
    bool opened = false;
    if (!loadWithinMemory(source_.displayPath(ShowSource::kOptions), [&] { opened = openOptions(overrides, error); },
                          error)) {
        return false;
    }
    return opened;
}

// The order matters: the file root and archive are set before the options are read, and the
// overrides and pack path are settled before SetXOptions applies the result.
bool ShowSession::openOptions(const ShowOverrides& overrides, std::string& error) {
    const CQuenda* quenda = player_->getVestaraTree()->getQuenda();
    CXXfs& files = *quenda->Xfs();
    // What the show names is read from its folder (a packed show's: the archive's) and below only.
    files.SetRoot(source_.folder().c_str());
    // A packed show's documents come from its archive.
    if (source_.packed() && !files.OpenMasterFile(source_.archive())) {
        error = source_.displayName() + ": the archive does not open";
        return false;
    }
    std::string bytes;
    if (!source_.read(files, ShowSource::kOptions, bytes)) {
        error = source_.displayPath(ShowSource::kOptions) + ": error: " + files.LastError();
        return false;
    }
    XmlTree document;
    int line = 0;
    if (!document.parse(bytes, source_.displayPath(ShowSource::kOptions), error, line)) {
        error = source_.displayPath(ShowSource::kOptions) + ":" + std::to_string(line) + ": error: " + error;
        return false;
    }
    XOptions& options = *player_->getXOptions();
    {
        // The block limits `catching` to the reading of the options; a Failure thrown there
        // becomes an error that names the options file.
        CXDebug::Catching catching;
        try {
            options.readOptions(document.getXmlTreeRoot());
        } catch (const CXDebug::Failure& failure) {
            error = source_.displayPath(ShowSource::kOptions) + ": error: " + failure.what();
            return false;
        }
    }
    // An override replaces the file's value when it is set: a width or height of 0 or less, or a
    // negative fullScreen, leaves the file's choice. For fullScreen, 1 turns it on and 0 turns it
    // off.
    if (overrides.width > 0) options.width = overrides.width;
    if (overrides.height > 0) options.height = overrides.height;
    if (overrides.fullScreen >= 0) options.fullScreen = overrides.fullScreen == 1;
    // The packed file is the show's own archive, or one its folder holds.
    if (source_.packed()) {
        options.packFile = source_.path();
    } else if (!options.packFile.empty() && options.packFile[0] != '/') {
        // A relative name is joined straight onto basePath(), with no separator added here:
        // "data.pak" under "/shows/a/" becomes "/shows/a/data.pak". Absolute and empty names stay
        // as they are.
        options.packFile = source_.basePath() + options.packFile;
    }
    title_ = options.title;
    CXDebug::Catching catching;
    try {
        options.SetXOptions(nullptr, SW_SHOWNORMAL);
    } catch (const CXDebug::Failure& failure) {
        error = failure.what();
        return false;
    }
    return true;
}

// `error` has to be empty on entry, because parseAndLoad() takes any text in it after processing
// the sections as a failure.
bool ShowSession::loadScript(const std::string& bytes, std::string& error) {
    bool loaded = false;
    if (!loadWithinMemory(source_.displayPath(ShowSource::kScript), [&] { loaded = parseAndLoad(bytes, error); },
                          error)) {
        // The guarded work may have stopped halfway through the sections, so what was already
        // built is unloaded.
        player_->getVestaraTree()->unloadShow();
        return false;
    }
    return loaded;
}

bool ShowSession::parseAndLoad(const std::string& bytes, std::string& error) {
    VestaraTree* tree = player_->getVestaraTree();
    const std::string name = source_.displayPath(ShowSource::kScript);
    auto script = std::make_unique<XmlTree>();
    int line = 0;
    if (!script->parse(bytes, name, error, line)) {
        error = name + ":" + std::to_string(line) + ": error: " + error;
        return false;
    }
    // The tree takes ownership of the parsed script, and has to hold it before its sections are
    // processed.
    tree->setScript(std::move(script), source_.basePath());
    CXDebug::Catching catching;
    try {
        tree->processSections();
    } catch (const UnknownFactoryKey& e) {
        error = name + ": error: an element named \"" + e.key() + "\" is no known kind";
    } catch (const CXDebug::Failure& failure) {
        error = name + ": error: " + failure.what();
    }
    // Both handlers above only set `error`, so this one place unloads a partly built show for
    // either of them. A parse failure returned earlier, before the tree was given the script.
    if (!error.empty()) {
        tree->unloadShow();
        return false;
    }
    // Kept after success alone, so a failed load leaves the previous good text for reload() to
    // use.
    loaded_ = bytes;
    return true;
}

bool ShowSession::load(std::string& error) {
    const CQuenda* quenda = player_->getVestaraTree()->getQuenda();
    const std::string name = source_.displayPath(ShowSource::kScript);
    std::string bytes;
    bool read = false;
    if (!loadWithinMemory(name, [&] { read = source_.read(*quenda->Xfs(), ShowSource::kScript, bytes); }, error)) {
        return false;
    }
    if (!read) {
        error = name + ": error: " + quenda->Xfs()->LastError();
        return false;
    }
    // Drops text left by the caller or the read, which parseAndLoad() would otherwise take for a
    // failure.
    error.clear();
    return loadScript(bytes, error);
}

// Returns true only when the text now on disk loads. When the previous text is put back instead,
// the result is still false and `error` tells why the new one failed.
bool ShowSession::reload(std::string& error) {
    VestaraTree* tree = player_->getVestaraTree();
    const CQuenda* quenda = tree->getQuenda();
    const std::string before = loaded_;
    tree->unloadShow();
    // The screen constants are registered after the unload and before the script's sections are
    // processed, here and again for the fallback below.
    player_->getXOptions()->registerScreenConstants();
    // Files changed on disk: nothing read before may be used again.
    quenda->Fsf()->Clear();
    if (load(error)) return true;
    // The fallback reports into its own string, so the reason the new script failed is not
    // overwritten.
    std::string again;
    // Empty when no script has loaded yet: there is nothing to go back to, and the show stays
    // unloaded.
    if (!before.empty()) {
        player_->getXOptions()->registerScreenConstants();
        loadScript(before, again);
    }
    return false;
}

float ShowSession::end() const { return player_->getVestaraTree()->getXLayerManager()->getMaxTime(); }

XSoundTrackResource* ShowSession::music() const { return player_->getVestaraTree()->getXSoundTrack(); }
