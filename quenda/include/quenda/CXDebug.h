#pragma once

// Fatal configuration errors. A message always goes to stderr and, when a
// display is reachable, to a message box that waits for the user.
class CXDebug {
public:
    // Shows the message, then ends the process with status 1.
    void ShowMessageAndExit(const char* text, const char* caption);

    // Shows the message and returns.
    static void ShowMessage(const char* text, const char* caption);
    // Shows the message and ends the process with the given status.
    [[noreturn]] static void Fatal(const char* text, const char* caption, int status);
};
