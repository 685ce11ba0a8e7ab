// A large show for the benchmarks of editing: 20,000 intervals on 100
// layers, 100 effects that each follow one curve of 101 keys and draw one
// camera, in a show folder of its own.
#pragma once

#include <string>

std::string largeScript(int intervals);

// A show folder below /tmp holding `script`, removed with everything in it.
class LargeShowFolder {
public:
    explicit LargeShowFolder(const std::string& script);
    ~LargeShowFolder();
    LargeShowFolder(const LargeShowFolder&) = delete;
    LargeShowFolder& operator=(const LargeShowFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
