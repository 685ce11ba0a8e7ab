#include "PlayCommand.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "SyncSession.h"
#include "core/Vestara.h"
#include "quenda/Quenda.h"
#include "quenda/Ticks.h"

extern char** environ;

namespace {

const int kSeekKeyMs = 100;    // Left and Right, each frame they are held
const float kPageSeconds = 10;  // Page Up and Page Down

// Runs a program to its end; its exit status, with what it wrote to stdout
// and stderr in `output`; -1 when it does not start.
int runCapturing(const std::vector<std::string>& args, std::string& output) {
    int pipe[2];
    if (::pipe(pipe) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);
    if (started != 0) {
        close(pipe[0]);
        return -1;
    }
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipe[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
    close(pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string seconds(float t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", t);
    return text;
}

}  // namespace

ShowPlayer::ShowPlayer(ShowSession& session, const PlayOptions& options)
    : session_(session),
      options_(options),
      clock_(options.noMusic ? nullptr : session.music(), session.end()),
      end_(session.end()) {
    if (!options.syncHost.empty()) {
        const ShowSource& source = session.source();
        const std::string script = source.packed() ? "" : source.path() + "/" + ShowSource::kScript;
        sync_ = std::make_unique<SyncSession>(options.syncHost, options.syncPort, *session.player().getVestaraTree(),
                                              clock_, script);
    }
}

ShowPlayer::~ShowPlayer() = default;

void ShowPlayer::keys() {
    CQuenda* quenda = session_.player().getQuenda();
    CXKbd* kbd = quenda->Kbd();
    if (kbd->KeyPressed(VK_SPACE)) {
        if (clock_.paused()) {
            clock_.resume();
        } else {
            clock_.pause();
        }
    }
    if (kbd->KeyPressed(VK_HOME)) clock_.jumpTo(0);
    if (kbd->KeyPressed(VK_PRIOR)) clock_.jumpTo(clock_.now() - kPageSeconds);
    if (kbd->KeyPressed(VK_NEXT)) clock_.jumpTo(std::min(end_, clock_.now() + kPageSeconds));
    if (kbd->KeyPressed(VK_F11)) quenda->Vgs()->SetFullScreen(!quenda->Vgs()->IsFullScreen());
    if (kbd->KeyState(VK_RIGHT)) {
        clock_.move(kSeekKeyMs);
        seek_ = true;
    }
    if (kbd->KeyState(VK_LEFT)) {
        clock_.move(-kSeekKeyMs);
        seek_ = true;
    }
}

void ShowPlayer::reload() {
    const float t = clock_.now();
    clock_.detach();
    std::string error;
    const bool loaded = session_.reload(error);
    if (loaded) {
        problem_.clear();
        std::fprintf(stderr, "vestara: %s loaded again at %s\n", session_.source().displayName().c_str(),
                     seconds(t).c_str());
    } else {
        // The check lists every problem, not only the one that stopped the load.
        std::string report;
        if (!options_.checker.empty() &&
            runCapturing({options_.checker, "check", session_.source().path()}, report) != 0 && !report.empty()) {
            std::fprintf(stderr, "%s", report.c_str());
            std::istringstream lines(report);
            std::getline(lines, problem_);
        } else {
            problem_ = error;
            std::fprintf(stderr, "vestara: %s\n", error.c_str());
        }
        std::fprintf(stderr, "vestara: the show as it was goes on\n");
    }
    shown_.clear();  // the problem or the end may have changed
    end_ = session_.end();
    clock_.attach(options_.noMusic ? nullptr : session_.music(), end_);
    if (sync_) sync_->tracksChanged();
}

void ShowPlayer::updateTitle(float time) {
    // The title is built only when what it shows changes, not every frame.
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.1f %.1f %d", time, end_, clock_.paused() ? 1 : 0);
    if (shown_ == shown) return;
    shown_ = shown;
    std::string title = session_.title() + " - " + seconds(time) + " / " + seconds(end_);
    if (clock_.paused()) title += " (paused)";
    if (!problem_.empty()) title += " - not loaded: " + problem_;
    if (title == title_) return;
    title_ = title;
    session_.player().getQuenda()->Vgs()->SetWindowTitle(title_.c_str());
}

void ShowPlayer::run() {
    CQuenda* quenda = session_.player().getQuenda();
    CXKbd* kbd = quenda->Kbd();
    if (options_.watch) {
        std::string error;
        if (!watcher_.watch(session_.source().path(), !session_.source().packed(), error)) {
            std::fprintf(stderr, "vestara: %s\n", error.c_str());
        }
    }
    clock_.start();
    if (options_.start > 0) clock_.jumpTo(options_.start);
    for (;;) {
        if (!quenda->StillAlive() || kbd->KeyState(VK_ESCAPE)) break;
        keys();
        float t = clock_.now();
        if (seek_) {
            clock_.seekTo(t);
            seek_ = false;
        }
        if (options_.watch && watcher_.changed(GetTickCount())) {
            reload();
            t = clock_.now();
        }
        if (!(t < end_)) {
            if (!options_.watch && !sync_) break;
            // Watching or keyed from an editor, the show waits at its end.
            if (!clock_.paused()) {
                clock_.pause();
                clock_.jumpTo(end_);
            }
            t = end_;
        }
        if (sync_) {
            // The editor may move the show.
            sync_->frame(t);
            t = std::min(clock_.now(), end_);
        }
        session_.player().drawFrame(t);
        if (options_.watch) updateTitle(t);
        if (onFrame) onFrame(t);
    }
    clock_.stop();
}

int runPlay(const PlayOptions& options) {
    ShowSource source;
    std::string error;
    if (!source.open(options.show, error)) {
        std::fprintf(stderr, "vestara: %s\n", error.c_str());
        return 1;
    }
    ShowSession session(source);
    if (!session.open(options.overrides, error) || !session.load(error)) {
        std::fprintf(stderr, "vestara: %s\n", error.c_str());
        return 1;
    }
    ShowPlayer player(session, options);
    player.run();
    return 0;
}
