/*
 * Runs the checker as a child process and collects its problems without holding up the frames.
 * poll() drives it all: it drains the child's pipe through read(), lets finish() turn the output
 * into problems when the pipe ends, and calls start() once a changed text has settled. At most one
 * child runs at a time, and child_, output_ and file_ belong to it until finish() or stop() lets
 * them go.
 */
#include "ScriptCheck.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

extern char** environ;

ScriptCheck::~ScriptCheck() { stop(); }

void ScriptCheck::use(std::string program, std::string show) {
    stop();
    program_ = std::move(program);
    show_ = std::move(show);
}

bool ScriptCheck::poll(const std::string& text, uint64_t revision, uint32_t nowMs) {
    if (program_.empty()) return false;
    bool came = false;
    if (running() && read()) {
        finish();
        came = true;
    }
    // Each new revision restarts the wait: last changed at 1000 ms, a text is still left alone at
    // 1249 and is checked from 1250 on. The unsigned subtraction stays right when the tick counter
    // wraps.
    if (revision != seen_) {
        seen_ = revision;
        seenAt_ = nowMs;
    }
    // One check at a time: a text that changes while one runs waits for it.
    if (!running() && revision != checked_ && nowMs - seenAt_ >= kSettleMs) {
        if (start(text)) running_ = revision;
        // A check that cannot start is not tried again for this text.
        else checked_ = revision;
    }
    return came;
}

bool ScriptCheck::start(const std::string& text) {
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/vestara-check-XXXXXX";
    // mkstemp replaces the six X's in place, so it needs the string's own writable buffer; the
    // finished name is kept for dropFile().
    const int file = ::mkstemp(name.data());
    if (file < 0) return false;
    file_ = std::move(name);
    for (size_t written = 0; written < text.size();) {
        const ssize_t n = ::write(file, text.data() + written, text.size() - written);
        // A write may take part of the text or be interrupted by a signal; the loop goes on from
        // what was written.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(file);
            dropFile();
            return false;
        }
        written += static_cast<size_t>(n);
    }
    ::close(file);

    int pipe[2];
    // O_CLOEXEC keeps both ends of the pipe from leaking into the child. The copy that adddup2
    // makes as its standard output does not carry the flag and stays open.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        dropFile();
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {program_, "check", show_, "--script", file_};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay unchanged until the spawn is
    // done.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    // The studio's copy of the write end is closed by now. Were it open, read() would never meet
    // the end of the pipe, even with the child gone.
    if (spawned != 0) {
        ::close(pipe[0]);
        dropFile();
        return false;
    }
    child_ = child;
    output_ = pipe[0];
    ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) | O_NONBLOCK);
    printed_.clear();
    return true;
}

// Takes whatever is there and returns. The pipe does not block, so EAGAIN means that the child has
// printed nothing more yet.
bool ScriptCheck::read() {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(output_, chunk, sizeof chunk);
        if (n > 0) {
            printed_.append(chunk, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
        return true;  // the end: it has closed what it prints
    }
}

void ScriptCheck::finish() {
    ::close(output_);
    output_ = -1;
    int status = 0;
    // The pipe has ended, so the child is normally exiting; waiting for it also keeps it from
    // staying behind as a zombie.
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    dropFile();
    // Set even when the child died on a signal, so that the same text is not checked again and
    // again.
    checked_ = running_;
    // A check that ended on a signal told nothing: the problems stay.
    if (!WIFEXITED(status)) return;
    problems_.clear();
    std::istringstream lines(printed_);
    for (std::string line; std::getline(lines, line);) {
        XProblem problem;
        // Lines that do not parse as a problem are passed over.
        if (XProblem::parse(line, problem)) problems_.add(std::move(problem));
    }
    available_ = true;
}

void ScriptCheck::stop() {
    // The child is ended and waited for before its text file is removed. Calling this with nothing
    // running does no harm, as use() and the destructor may.
    if (child_ > 0) {
        ::kill(child_, SIGTERM);
        while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
    }
    if (output_ >= 0) ::close(output_);
    output_ = -1;
    dropFile();
}

void ScriptCheck::dropFile() {
    if (!file_.empty()) ::unlink(file_.c_str());
    file_.clear();
}
