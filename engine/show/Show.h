// A show as a program opens it: found in its folder or packed file (its data
// archive mounted too), its options as the show and the command line set
// them, its script loaded with the list of every problem found, and loaded
// again on demand. Every program that opens a show by its path opens it
// through this class, so that all of them read, report and draw it alike.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/XProblemList.h"
#include "show/ShowSource.h"

class Vestara;
class XIncrementalLoad;
class XScriptText;
class XSoundTrackResource;

// What the command line says over options.xml.
struct ShowOverrides {
    int width = 0;  // 0: as the options say
    int height = 0;
    int fullScreen = -1;  // -1: as the options say; 0 a window; 1 full screen
};

class Show {
public:
    // Where the frames go: nowhere (the show is read, not drawn), a window
    // on screen, or a window nobody sees whose frames are read back.
    enum class Output { None, Window, Offscreen };

    Show();
    ~Show();
    Show(const Show&) = delete;
    Show& operator=(const Show&) = delete;

    // Finds the show at `path` (a folder or a packed show; empty: the
    // working directory), reads its options, whose problems go to
    // problems(), applies `overrides` and opens the output. False, with the
    // reason in `error`, when there is no show there, its options do not
    // parse, or the output cannot be opened.
    bool open(const std::string& path, const ShowOverrides& overrides, Output output, std::string& error);
    // Shaders are compiled, to tell their errors, even where nothing is
    // drawn (in an offscreen GL context, else by glslangValidator).
    void checkShaders();
    // Loads the script; its problems follow the options' in problems().
    // False when it does not load as a whole (it does not parse, or an
    // element is of a kind no factory makes): nothing of it is then kept.
    bool load();
    // Reads the options again (what an open window can take of them is
    // taken: the clear colour, antialiasing, filtering, the title) and loads
    // the script again, its files read anew. When the new one does
    // not load, the one that loaded last is loaded again (quietly: the
    // problems are the new one's) and false comes back.
    bool reload();
    // Reads again the shaders among `files` (paths as the show's folder
    // joined with their names), alone: a shader that does not compile
    // leaves the last good one drawing. Their problems take the place of
    // those the files had. False, with nothing read, when any of the files
    // is not a shader a plane of the show reads: the show is then to be
    // loaded again as a whole.
    bool reloadShaders(const std::vector<std::string>& files);
    // Loads the script from `script`, a text of it that an editor holds,
    // the show's files as they were read; when it does not load, the one
    // that loaded last is loaded again and false comes back, as reload does.
    bool loadText(const std::string& script);
    // Brings the loaded show to `script`, a text of the script an editor
    // holds, by reading again only what changed (and what names it); where
    // that cannot be done, loads it as loadText does, calling
    // `beforeWholeLoad` first (what holds on to the loaded show lets go).
    // The problems stay those of the last load as a whole. False as loadText.
    bool loadEdit(const XScriptText& script, const std::function<void()>& beforeWholeLoad = {});
    // True when the last loadEdit was made in place, without loading the
    // script as a whole; why not, when it was not.
    bool editedInPlace() const { return editedInPlace_; }
    const std::string& whyLoadedWhole() const { return whyLoadedWhole_; }
    // Takes the options from `text`, a text of the options document that an
    // editor holds, as reload takes them (what an open window can take);
    // false, the options as they were, when it does not parse.
    bool useOptions(const std::string& text);
    // The script's text that loaded last.
    const std::string& loadedScript() const { return loadedScript_; }
    // True while a script is loaded.
    bool loaded() const { return loaded_; }

    // The options' problems, then the last load's.
    const XProblemList& problems() const { return problems_; }
    // The first of them as the title of a window says it ("script/demo.zrk:12:
    // unknown field <Filename> in <Texture>"), or the count of warnings;
    // empty when there is nothing to say.
    std::string headline() const;

    Vestara& player() { return *player_; }
    const ShowSource& source() const { return source_; }
    // The show's end (the latest interval end), its soundtrack (may be null)
    // and the title the options give it.
    float end() const;
    XSoundTrackResource* music() const;
    const std::string& title() const { return title_; }

private:
    bool openShow(const std::string& path, const ShowOverrides& overrides, Output output, std::string& error);
    // Runs a load of the script; one that runs out of memory leaves nothing
    // loaded and says so in `problems`.
    bool withinMemory(XProblemList& problems, const std::function<bool()>& load);
    bool readAndLoad();
    bool readOptions(const ShowOverrides& overrides, std::string& error);
    bool applyOptions(Output output, std::string& error);
    void readOptionsAgain();
    // Unloads the show and runs `load`; when that fails, the script that
    // loaded last is loaded again, quietly.
    bool loadAgain(const std::function<bool()>& load);
    bool loadScript(const std::string& bytes, XProblemList& problems);
    // Notes `script` as what the loaded show was read from, for the edits to come.
    void noteLoaded(const XScriptText& script);

    ShowSource source_;
    std::unique_ptr<Vestara> player_;
    XProblemList options_;
    XProblemList problems_;
    std::string title_;
    std::string loadedScript_;  // the script that loaded last
    bool loaded_ = false;
    // What the loaded show was read from, item by item; none until an edit
    // asks, and none again after each load as a whole.
    std::unique_ptr<XIncrementalLoad> incremental_;
    bool editedInPlace_ = false;
    std::string whyLoadedWhole_;
};
