#include "quenda/Report.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace quenda {

namespace {
ReportListener& listener() {
    static ReportListener l;
    return l;
}
}  // namespace

void report(const std::string& tag, const std::string& text) {
    if (listener() && listener()(tag, text)) return;
    std::fprintf(stderr, "%s: %s\n", tag.c_str(), text.c_str());
    std::fflush(stderr);
}

void reportf(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    report(tag, text.data());
}

ReportListener setReportListener(ReportListener next) {
    ReportListener before = std::move(listener());
    listener() = std::move(next);
    return before;
}

}  // namespace quenda
