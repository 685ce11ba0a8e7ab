/*
 * Offers each report to the listener, if one is set, and prints it to stderr unless the listener
 * returns true. The short and printf-style forms build their text first and end in the same
 * function.
 */
#include "quenda/Report.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace quenda {

namespace {
ReportListener& listener() {
    // Made on first use, so reports sent while other static objects are being set up work too.
    static ReportListener l;
    return l;
}

std::string formatted(const char* format, va_list args) {
    va_list copy;
    // A va_list can be walked only once, so the length is measured on a copy. A formatting error
    // gives a negative length and an empty string.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
    return text.data();
}
}  // namespace

void report(const Report& r) {
    if (listener() && listener()(r)) return;
    const std::string where = r.file.empty() ? std::string() : r.file + ":" + std::to_string(r.line) + ": ";
    std::fprintf(stderr, "%s%s: %s\n", where.c_str(), r.tag.c_str(), r.text.c_str());
    std::fflush(stderr);
}

void report(const std::string& tag, const std::string& text) { report(Report{tag, text}); }

void warn(const std::string& tag, const std::string& text) { report(Report{tag, text, Severity::Warning}); }

void reportf(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    report(tag, text);
}

void warnf(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    warn(tag, text);
}

ReportListener setReportListener(ReportListener next) {
    ReportListener before = std::move(listener());
    listener() = std::move(next);
    return before;
}

}  // namespace quenda
