#pragma once

#include <stdexcept>
#include <string>

// Fatal configuration errors. A message always goes to stderr and, when a
// display is reachable, to a message box that waits for the user.
class CXDebug {
public:
    // What a fatal message throws while a Catching scope lives.
    struct Failure : std::runtime_error {
        Failure(const std::string& text, std::string caption) : std::runtime_error(text), caption(std::move(caption)) {}
        std::string caption;
    };
    // While one lives on this thread, a fatal message throws Failure instead
    // of showing itself and ending the process: for tools that check or
    // reload a show and must go on when it is broken.
    class Catching {
    public:
        Catching();
        ~Catching();
        Catching(const Catching&) = delete;
        Catching& operator=(const Catching&) = delete;
    };

    // Shows the message, then ends the process with status 1.
    void ShowMessageAndExit(const char* text, const char* caption);

    // Shows the message and returns.
    static void ShowMessage(const char* text, const char* caption);
    // Shows the message and ends the process with the given status.
    [[noreturn]] static void Fatal(const char* text, const char* caption, int status);
};
