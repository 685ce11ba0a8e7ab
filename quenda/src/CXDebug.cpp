/*
 * Messages go to the test handler, and to stderr and a message box when it leaves them. A fatal
 * one then ends the process, unless a Catching lives on the calling thread: then Failure is thrown
 * before any of that.
 */
#include "quenda/CXDebug.h"

#include <cstdio>
#include <cstdlib>

#include "SeamsDetail.h"
#include "window/MessageBox.h"

namespace {

// A count rather than a flag, so that Catching objects can nest: Fatal throws until the outermost
// is gone.
thread_local int catching = 0;

void show(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    quenda::showMessageBox(text, caption);
}

}  // namespace

CXDebug::Catching::Catching() { ++catching; }
CXDebug::Catching::~Catching() { --catching; }

void CXDebug::ShowMessageAndExit(const char* text, const char* caption) { Fatal(text, caption, 1); }

void CXDebug::ShowMessage(const char* text, const char* caption) {
    if (quenda::seams::detail::handleMessage(text, caption, 0)) return;
    show(text, caption);
}

void CXDebug::Fatal(const char* text, const char* caption, int status) {
    // A fatal end is never reported as success.
    if (status == 0) status = 1;
    if (catching > 0) throw Failure(text, caption);
    if (!quenda::seams::detail::handleMessage(text, caption, status)) show(text, caption);
    std::exit(status);
}
