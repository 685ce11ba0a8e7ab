/*
 * Finds a Chromium binary and runs it on a page for the life of the object. The constructor makes
 * a temporary profile folder first, then starts the process with that folder in its arguments;
 * said() reads the process's error output.
 */
#include "Browser.h"

#include <unistd.h>

#include <cstdlib>

#include "Files.h"
#include "Process.h"

std::string Browser::program() {
    if (const char* set = std::getenv("VESTARA_CHROMIUM")) {
        // A variable set to nothing counts as unset, and the search goes on to PATH.
        if (*set) return set;
    }
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin";
    // For "/usr/bin:/bin" the parts start at 0 and 9; `from` then becomes 14, past the length of
    // 13, and the loop ends.
    for (size_t from = 0; from <= dirs.size();) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        const std::string candidate = dirs.substr(from, to - from) + "/chromium";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    return "";
}

Browser::Browser(const std::string& url, const std::vector<std::string>& flags) : profile_(std::make_unique<TempDir>()) {
    std::vector<std::string> args = {
        "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--disable-default-apps", "--no-default-browser-check", "--mute-audio",
        // The page starts its show without a hand to press start: sound may start too.
        "--autoplay-policy=no-user-gesture-required",
        "--window-size=1024,768", "--user-data-dir=" + profile_->path()};
    // Chromium's sandbox refuses to run as root; users are not root.
    if (::geteuid() == 0) args.push_back("--no-sandbox");
    args.insert(args.end(), flags.begin(), flags.end());
    args.push_back(url);
    process_ = std::make_unique<RunningProgram>(program(), args, profile_->path(), std::map<std::string, std::string>{});
}

// Defined here because the header only declares TempDir and RunningProgram, and unique_ptr needs
// them complete to delete them. The process goes before its profile folder, in reverse order of
// declaration.
Browser::~Browser() = default;

std::string Browser::said() const { return process_->errorsSoFar(); }
