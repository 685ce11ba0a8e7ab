// Problems the engine finds where they happen (a file that does not load, a
// name that matches nothing): one line "TAG: text" on stderr. A listener, when
// one is set, gets each report first and may take it off stderr: the script
// loader puts each at the line of the element being loaded, and tests read
// the list instead of capturing stderr.
#pragma once

#include <functional>
#include <string>

namespace quenda {

// An error: what was asked for is not drawn or heard as written. A warning:
// it is, but something is odd (a file found in another letter case, a
// picture drawn smaller than it is).
enum class Severity { Error, Warning };

struct Report {
    std::string tag;
    std::string text;
    Severity severity = Severity::Error;
    // Where the problem is, when the caller knows it; empty and 0 otherwise.
    std::string file;
    int line = 0;
};

// True when the listener took the report (it is then not printed).
using ReportListener = std::function<bool(const Report& report)>;

void report(const Report& report);
// An error, and a warning.
void report(const std::string& tag, const std::string& text);
void warn(const std::string& tag, const std::string& text);
// The same with printf formatting.
void reportf(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void warnf(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Sets the listener (empty: none); returns the one it replaces.
ReportListener setReportListener(ReportListener listener);

}  // namespace quenda
