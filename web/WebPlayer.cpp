/*
 * Loads a show, plays it from the main loop, and tells the page of problems, failure, the first
 * frame and the end. A successful open comes before play, which builds the ShowPlayer from the
 * show and options that open filled. frameAt goes round that player and draws with the show's own
 * Vestara.
 */
#include "WebPlayer.h"

#include <emscripten.h>

#include <cstdio>

#include "core/Vestara.h"
#include "quenda/MainLoop.h"
#include "quenda/Quenda.h"

namespace {

// Without a vestaraEvent handler on Module, the event is dropped.
EM_JS(void, tellPage, (const char* kind, const char* text), {
    if (Module.vestaraEvent) Module.vestaraEvent(UTF8ToString(kind), UTF8ToString(text));
});

// The list as check prints it, one problem a line.
std::string problemText(const XProblemList& problems) {
    std::string text;
    for (const XProblem& p : problems.all()) {
        text += p.describe() + "\n";
    }
    return text;
}

}  // namespace

bool WebPlayer::open(const std::string& path, bool music) {
    options_.show = path;
    options_.noMusic = !music;
    // The page goes full screen itself, within the press of start that the browser requires.
    options_.overrides.fullScreen = 0;
    std::string error;
    const bool opened = show_.open(path, options_.overrides, Show::Output::Window, error);
    const bool loaded = opened && show_.load();
    show_.problems().print(stderr);
    if (!show_.problems().all().empty()) tellPage("problems", problemText(show_.problems()).c_str());
    if (!loaded) {
        // Text already in error wins; the headline stands in only when there is none.
        if (error.empty()) error = show_.headline();
        std::fprintf(stderr, "vestara: %s\n", error.c_str());
        tellPage("error", error.c_str());
        return false;
    }
    return true;
}

void WebPlayer::play() {
    player_ = std::make_unique<ShowPlayer>(show_, options_);
    // The callback holds this, so the WebPlayer must outlive its frames.
    player_->onFrame = [this](float t) {
        shown_ = t;
        if (firstFrame_) tellPage("first-frame", "");
        firstFrame_ = false;
    };
    player_->begin();
    quenda::runMainLoop([this] {
        if (player_->frame()) return true;
        player_->end();
        tellPage("ended", "");
        return false;
    });
}

const uint8_t* WebPlayer::frameAt(float seconds, int& width, int& height) {
    Vestara& player = show_.player();
    // Steps up to `seconds` come first, then the draw, then the read back.
    player.catchUp(Vestara::framesBefore(seconds, Vestara::kCatchUpFps), Vestara::kCatchUpFps);
    player.drawFrame(seconds);
    if (!player.getQuenda()->Vgs()->ReadFrame(picture_, width, height)) return nullptr;
    // Points into picture_, which the next call may overwrite or move.
    return picture_.data();
}
