// The problems `vestara check` finds in the script as the studio holds it,
// kept current while it is edited. The check runs in a process of its own
// (the player's registries are one per process, and the studio's hold the
// show on screen), given the text in a file of its own, and is run again
// once the text has changed and settled. Nothing waits on it: each frame
// looks whether it has finished.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "script/XProblemList.h"

class ScriptCheck {
public:
    ScriptCheck() = default;
    ~ScriptCheck();
    ScriptCheck(const ScriptCheck&) = delete;
    ScriptCheck& operator=(const ScriptCheck&) = delete;

    // `program` is the vestara command; `show` the show as the studio was
    // given it, so that problems name its files alike. An empty program
    // checks nothing.
    void use(std::string program, std::string show);

    // Once a frame, at `nowMs` on the tick counter: reads what a running
    // check printed; starts one for `text` (the revision the editing model
    // counts) once it differs from the last checked and has stood for a
    // moment. True when a check came back.
    bool poll(const std::string& text, uint64_t revision, uint32_t nowMs);

    // The problems of the last check that came back.
    const XProblemList& problems() const { return problems_; }
    // True once one came back.
    bool available() const { return available_; }
    // True while the problems are of the text at `revision` (always, when
    // nothing is checked).
    bool current(uint64_t revision) const { return program_.empty() || (available_ && checked_ == revision); }
    bool running() const { return child_ > 0; }

    // How long a text stands unchanged before it is checked.
    static constexpr uint32_t kSettleMs = 250;

private:
    bool start(const std::string& text);
    // Reads what the check printed; true once it has ended.
    bool read();
    void finish();
    void stop();
    // Removes the text's file, if there is one.
    void dropFile();

    std::string program_;
    std::string show_;
    XProblemList problems_;
    bool available_ = false;
    uint64_t checked_ = ~uint64_t{0};  // the revision the problems are of
    uint64_t seen_ = ~uint64_t{0};     // the revision last seen, and since when
    uint32_t seenAt_ = 0;
    uint64_t running_ = 0;  // the revision the running check is of
    pid_t child_ = -1;
    int output_ = -1;  // the read end of what it prints
    std::string printed_;
    std::string file_;  // the text it checks
};
