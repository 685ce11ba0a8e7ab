// The player: the one class a host creates.
//
//   Vestara player(instance, showCommand, nullptr);
//   player.loadXOptions("options.xml");       // opens the window
//   player.loadVestaraTree("script\\demo.zrk");
//   player.playDemo();                          // returns when the show ends
//
// Every fatal condition (a missing file, a malformed document, an element no
// factory knows) ends the process with a message; nothing is returned. What
// is wrong with the documents is told on stderr first, a line for each
// problem ("script/demo.zrk:12: error: ...").
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quenda/Platform.h"

class CQuenda;
class VestaraTree;
class XInterval;
class XOptions;
class XProblemList;
class XmlTree;

class Vestara {
public:
    Vestara(HINSTANCE instance, int showCommand, HWND parent);
    ~Vestara();
    Vestara(const Vestara&) = delete;
    Vestara& operator=(const Vestara&) = delete;

    // Reads the options and opens the output window.
    void loadXOptions(const char* path);
    // Reads the options only; the host then calls XOptions::SetXOptions.
    void loadXOptionsNoCreateWindow(const char* path);
    XOptions* getXOptions() { return options_.get(); }
    // The options document as it was read; null before.
    XmlTree* getOptionsTree() { return optionsTree_.get(); }
    VestaraTree* getVestaraTree() { return tree_.get(); }
    // The engine root the player owns.
    CQuenda* getQuenda() { return quenda_.get(); }

    void loadVestaraTree(const char* path);

    // The two documents of a show held in memory, `name` being what messages
    // call them; what is wrong with them goes to `problems`, each at its
    // line, and file names in the texts are said below `basePath` (the
    // folder the script's files are found below, with its separator).
    // Reading the options: false when they do not parse (nothing is read).
    bool readOptionsDocument(const std::string& bytes, const std::string& name, const std::string& basePath,
                             XProblemList& problems);
    // Loading the script: false when it does not load as a whole (it does
    // not parse, or an element is of a kind no factory makes); nothing of it
    // is then kept. Every problem found is told either way.
    bool loadScriptDocument(const std::string& bytes, const std::string& name, const std::string& basePath,
                            XProblemList& problems);
    // Runs the show until its end, Escape or the window closing. Left and
    // Right move it by 100 ms per frame; the music follows.
    void playDemo();
    // Draws one frame at `time` seconds of show time.
    void renderFrame(float time);
    // Draws and presents the frame at `time` and nothing else: no event
    // pump, the music left alone. For hosts that keep their own clock.
    void drawFrame(float time);

    // A show carries some things from one frame to the next: the engine's
    // drawing settings, shapes pulled a little further every frame, the
    // random numbers an explosion takes, what render textures hold. This
    // brings them to where a run from the start at `fps` frames a second
    // has them before its frame `frame` (drawn at frame / fps seconds): the
    // frames before it are run through without drawing, the last of them
    // drawn unseen. Frames before `from` are taken as run through already;
    // from 0, everything is first set back to how the show starts.
    void catchUp(int64_t frame, int fps, int64_t from = 0);
    // The show time of frame k of a run at `fps` frames a second.
    static float frameTime(int64_t k, int fps) { return static_cast<float>(static_cast<double>(k) / fps); }
    // How many frames of such a run come before `time` (a time a rounding
    // error past a frame's is that frame's).
    static int64_t framesBefore(double time, int fps) {
        const double frames = std::ceil(time * fps - 1e-6);
        return frames > 0 ? static_cast<int64_t>(frames) : 0;
    }
    // The rate of the run that a frame drawn alone, or after a seek, is
    // brought to: a capture's default.
    static constexpr int kCatchUpFps = 60;

protected:
    void processOptionsTree();

private:
    void readOptions(const char* path);
    // The whole file, or ends the process with `missing` when it cannot be read.
    std::string readWhole(const std::string& file, const char* missing);
    void drawIntervals(float time, const std::vector<XInterval*>& active);

    std::unique_ptr<VestaraTree> tree_;
    std::unique_ptr<XOptions> options_;
    std::unique_ptr<XmlTree> optionsTree_;
    std::unique_ptr<CQuenda> quenda_;
    float lastFrameTime_ = 0.0f;
    int showCommand_;
    HINSTANCE instance_;
    HWND parent_;
    std::vector<XInterval*> frameIntervals_;  // reused by renderFrame
};
