/*
 * Plays a show against a clock, frame by frame, with keys, reloading and a sync editor all able to
 * change the time. Each frame reads the clock, applies the keys, takes in saved files, handles the
 * end, lets the editor have its say and only then draws. Any jump must be followed by a catch-up,
 * since effects carry state from earlier frames and would otherwise differ from a run from the
 * start. Calls go begin, then frame until it returns false, then end.
 */
#include "PlayCommand.h"

#include <algorithm>
#include <cstdio>

#include "SyncSession.h"
#include "core/Vestara.h"
#include "quenda/MainLoop.h"
#include "quenda/Quenda.h"
#include "quenda/Ticks.h"

namespace {

const int kSeekKeyMs = 100;    // Left and Right, each frame they are held
const float kPageSeconds = 10;  // Page Up and Page Down

std::string seconds(float t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", t);
    return text;
}

}  // namespace

// Both references are kept, so the show and the options must outlive the player. The clock gets no
// music when it is switched off or the show has not loaded.
ShowPlayer::ShowPlayer(Show& show, const PlayOptions& options)
    : show_(show),
      options_(options),
      clock_(options.noMusic || !show.loaded() ? nullptr : show.music(), show.end()),
      end_(show.end()) {
    if (!options.syncHost.empty()) {
        const ShowSource& source = show.source();
        // A packed show has no script file on disk to name, so the session gets an empty path.
        const std::string script = source.packed() ? "" : source.path() + "/" + ShowSource::kScript;
        sync_ = std::make_unique<SyncSession>(options.syncHost, options.syncPort, *show.player().getVestaraTree(),
                                              clock_, script);
    }
}

// Defined here, where SyncSession is complete, because the header only declares it and unique_ptr
// needs the whole type to delete it.
ShowPlayer::~ShowPlayer() = default;

// The result tells of the held arrow keys only; Home and the page keys jump and catch up right
// here.
bool ShowPlayer::keys() {
    CQuenda* quenda = show_.player().getQuenda();
    CXKbd* kbd = quenda->Kbd();
    bool moved = false;
    if (kbd->KeyPressed(VK_SPACE)) {
        if (clock_.paused()) {
            clock_.resume();
        } else {
            clock_.pause();
        }
    }
    if (kbd->KeyPressed(VK_HOME)) {
        clock_.jumpTo(0);
        catchUp(0, false);
    }
    if (kbd->KeyPressed(VK_PRIOR)) {
        clock_.jumpTo(clock_.now() - kPageSeconds);
        // The clock is asked again after the jump, so the catch-up uses the time it really settled
        // on.
        catchUp(clock_.now(), false);
    }
    if (kbd->KeyPressed(VK_NEXT)) {
        clock_.jumpTo(std::min(end_, clock_.now() + kPageSeconds));
        catchUp(clock_.now(), true);
    }
    if (kbd->KeyPressed(VK_F11)) quenda->Vgs()->SetFullScreen(!quenda->Vgs()->IsFullScreen());
    const bool right = kbd->KeyState(VK_RIGHT) != 0, left = kbd->KeyState(VK_LEFT) != 0;
    if (right) {
        clock_.move(kSeekKeyMs);
        moved = true;
    }
    if (left) {
        clock_.move(-kSeekKeyMs);
        moved = true;
    } else if (movingBack_) {
        // While Left is held the show is drawn as it comes; once let go, as a run would have it.
        catchUp(clock_.now(), false);
    }
    // Remembered for the next frame, where Left being up while this is still true marks the
    // release, and the catch-up runs once.
    movingBack_ = left;
    return moved;
}

void ShowPlayer::catchUp(float t, bool onward) {
    if (!show_.loaded()) return;
    const int64_t before = Vestara::framesBefore(t, Vestara::kCatchUpFps);
    // Going onward resumes from the last catch-up: with caughtUp_ at 300 and a target of 600, it
    // starts at 300. A target of 200, or a jump back, starts from 0, since carried state cannot be
    // run backwards.
    show_.player().catchUp(before, Vestara::kCatchUpFps, onward && before >= caughtUp_ ? caughtUp_ : 0);
    caughtUp_ = before;
}

void ShowPlayer::reload() {
    // The time is taken before the clock lets go of the music, so the show can go on from there
    // once the new music is attached.
    const float t = clock_.now();
    clock_.detach();
    const bool hadShow = show_.loaded();
    const bool loaded = show_.reload();
    show_.problems().print(stderr);
    stale_ = !loaded;
    if (loaded) {
        std::fprintf(stderr, "vestara: %s loaded again at %s\n", show_.source().displayName().c_str(),
                     seconds(t).c_str());
    } else if (hadShow) {
        std::fprintf(stderr, "vestara: the show as it was goes on\n");
    } else {
        std::fprintf(stderr, "vestara: waiting for a save that loads\n");
    }
    shown_.clear();  // the problem or the end may have changed
    end_ = show_.end();
    clock_.attach(options_.noMusic || !show_.loaded() ? nullptr : show_.music(), end_);
    // Runs from frame 0, because what was caught up belonged to the show before the reload.
    catchUp(t, false);
    if (sync_) sync_->tracksChanged();
}

void ShowPlayer::updateTitle(float time) {
    // The title is built only when what it shows changes, not every frame.
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.1f %.1f %d", time, end_, clock_.paused() ? 1 : 0);
    // The key holds tenths of a second, the end and the pause, such as "12.3 60.0 0". The headline
    // is not in it, so whoever changes the problems must clear shown_ to have the title built
    // again.
    if (shown_ == shown) return;
    shown_ = shown;
    std::string title = show_.title() + " - " + seconds(time) + " / " + seconds(end_);
    if (clock_.paused()) title += " (paused)";
    const std::string headline = show_.headline();
    if (stale_ || !show_.loaded()) {
        title += " - not loaded: " + headline;
    } else if (!headline.empty()) {
        title += " - " + headline;
    }
    if (title == title_) return;
    title_ = title;
    show_.player().getQuenda()->Vgs()->SetWindowTitle(title_.c_str());
}

void ShowPlayer::run() {
    begin();
    quenda::runMainLoop([this] {
        if (frame()) return true;
        end();
        return false;
    });
}

void ShowPlayer::begin() {
    if (options_.watch) {
        std::string error;
        if (watcher_.watch(show_.source().path(), !show_.source().packed(), error)) {
            std::fprintf(stderr, "vestara: watching %s: each save is loaded again\n",
                         show_.source().displayName().c_str());
        } else {
            // Failing to watch is reported but does not stop the show from playing.
            std::fprintf(stderr, "vestara: %s\n", error.c_str());
        }
    }
    stale_ = !show_.loaded();
    clock_.start();
    if (options_.start > 0) {
        clock_.jumpTo(options_.start);
        catchUp(clock_.now(), false);
    }
}

bool ShowPlayer::frame() {
    CQuenda* quenda = show_.player().getQuenda();
    if (!quenda->StillAlive() || quenda->Kbd()->KeyState(VK_ESCAPE)) return false;
    // Taken before the keys act, to tell a move forward from a move back.
    const float before = clock_.now();
    const bool moved = keys();
    float t = clock_.now();
    if (moved) {
        clock_.seekTo(t);
        // Moving forward catches up at once; moving back waits until Left is let go, as each step
        // would mean a run from the start.
        if (t > before) catchUp(t, true);
    }
    if (options_.watch && watcher_.changed(GetTickCount())) {
        // A saved shader is read again alone: the show goes on as it is.
        if (show_.reloadShaders(watcher_.changedFiles())) {
            show_.problems().print(stderr);
            shown_.clear();
            std::fprintf(stderr, "vestara: shaders read again at %s\n", seconds(clock_.now()).c_str());
        } else {
            reload();
        }
        // The clock may have moved on during the reload, so the time is read again.
        t = clock_.now();
    }
    // Written as a negation so that a time that is not a number also counts as the end.
    if (!(t < end_)) {
        if (!options_.watch && !sync_) return false;
        // Watching or keyed from an editor, the show waits at its end.
        if (!clock_.paused()) {
            // Done once on reaching the end; later frames find the clock paused and just draw the
            // end again.
            clock_.pause();
            clock_.jumpTo(end_);
        }
        t = end_;
    }
    if (sync_) {
        // The editor may move the show.
        sync_->frame(t);
        // The editor may have moved the clock, but never past the end as drawn.
        t = std::min(clock_.now(), end_);
    }
    // A show that never loaded shows its clear colour while it waits.
    if (show_.loaded()) {
        show_.player().drawFrame(t);
    } else {
        quenda->Vgs()->RenderScene(nullptr, nullptr, 0);
    }
    if (options_.watch) updateTitle(t);
    if (onFrame) onFrame(t);
    return true;
}

void ShowPlayer::end() { clock_.stop(); }

void ShowPlayer::holdAt(float t) {
    if (!clock_.paused()) clock_.pause();
    clock_.jumpTo(t);
    catchUp(clock_.now(), false);
}

int runPlay(const PlayOptions& options) {
    Show show;
    std::string error;
    if (!show.open(options.show, options.overrides, Show::Output::Window, error)) {
        show.problems().print(stderr);
        if (!error.empty()) std::fprintf(stderr, "vestara: %s\n", error.c_str());
        return 1;
    }
    // Problems are printed whether or not the load succeeds, so warnings of a good show are seen
    // too.
    const bool loaded = show.load();
    show.problems().print(stderr);
    if (!loaded) {
        if (!options.watch) return 1;
        // Watching, a show that does not load waits in its window for a save that does.
        std::fprintf(stderr, "vestara: waiting for a save that loads\n");
    }
    // Nothing here reads frames back: they may go straight to the window.
    show.player().getQuenda()->Vgs()->DrawIntoWindow(true);
    ShowPlayer player(show, options);
    player.run();
    return 0;
}
