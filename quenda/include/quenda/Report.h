// Problems the engine finds where they happen (a file that does not load, a
// name that matches nothing): one line "TAG: text" on stderr. A listener, when
// one is set, gets each report first and may take it off stderr: tests read
// the list instead of capturing stderr, and the script checker puts the
// script's line in front.
#pragma once

#include <functional>
#include <string>

namespace quenda {

// True when the listener took the report (it is then not printed).
using ReportListener = std::function<bool(const std::string& tag, const std::string& text)>;

void report(const std::string& tag, const std::string& text);
// The same with printf formatting.
void reportf(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Sets the listener (empty: none); returns the one it replaces.
ReportListener setReportListener(ReportListener listener);

}  // namespace quenda
