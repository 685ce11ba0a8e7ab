// Headless Chromium on a page, drawing WebGL 2 with SwiftShader, with no
// display, no GPU and no sound card; a profile of its own each time.
#pragma once

#include <memory>
#include <string>
#include <vector>

class RunningProgram;
class TempDir;

class Browser {
public:
    // The browser to run: VESTARA_CHROMIUM, else chromium on the PATH; empty when there is none.
    static std::string program();

    // Opens `url`; `flags` are added to ours (e.g. --disable-webgl).
    explicit Browser(const std::string& url, const std::vector<std::string>& flags = {});
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // What it said on stderr so far, for a failure's message.
    std::string said() const;

private:
    std::unique_ptr<TempDir> profile_;
    std::unique_ptr<RunningProgram> process_;
};
