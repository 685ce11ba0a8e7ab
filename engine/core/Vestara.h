// The player: the one class a host creates.
//
//   Vestara player(instance, showCommand, nullptr);
//   player.loadXOptions("options.xml");       // opens the window
//   player.loadVestaraTree("script\\demo.zrk");
//   player.playDemo();                          // returns when the show ends
//
// Every fatal condition (a missing file, a malformed document, an element no
// factory knows) ends the process with a message; nothing is returned.
#pragma once

#include <memory>
#include <vector>

#include "quenda/Platform.h"

class CQuenda;
class VestaraTree;
class XInterval;
class XOptions;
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
    VestaraTree* getVestaraTree() { return tree_.get(); }
    // The engine root the player owns.
    CQuenda* getQuenda() { return quenda_.get(); }

    void loadVestaraTree(const char* path);
    // Runs the show until its end, Escape or the window closing. Left and
    // Right move it by 100 ms per frame; the music follows.
    void playDemo();
    // Draws one frame at `time` seconds of show time.
    void renderFrame(float time);
    // Draws and presents the frame at `time` and nothing else: no event
    // pump, the music left alone. For hosts that keep their own clock.
    void drawFrame(float time);

protected:
    void processOptionsTree();

private:
    void readOptions(const char* path);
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
