// A show opened for playing: the player library with its window, the
// options as the show and the command line set them, and the script, which
// can be loaded again while the window stays.
#pragma once

#include <memory>
#include <string>

#include "ShowSource.h"

class Vestara;
class XSoundTrackResource;

// What the command line says over options.xml.
struct ShowOverrides {
    int width = 0;  // 0: as the options say
    int height = 0;
    int fullScreen = -1;  // -1: as the options say; 0 a window; 1 full screen
};

class ShowSession {
public:
    explicit ShowSession(ShowSource source);
    ~ShowSession();
    ShowSession(const ShowSession&) = delete;
    ShowSession& operator=(const ShowSession&) = delete;

    // Reads the options, applies `overrides` and opens the window; false with
    // the reason in `error`.
    bool open(const ShowOverrides& overrides, std::string& error);
    // Loads the script; false with the reason (one line, "file:line: ...")
    // in `error`, the session then holding no show. Nothing ends the process.
    bool load(std::string& error);
    // Loads the script again (its files too, read anew). When the new one
    // does not load, the one that played before is loaded again, and false
    // comes back with the reason.
    bool reload(std::string& error);

    Vestara& player() { return *player_; }
    const ShowSource& source() const { return source_; }
    // The show's end (the latest interval end), its soundtrack (may be null)
    // and the title the options give it.
    float end() const;
    XSoundTrackResource* music() const;
    const std::string& title() const { return title_; }

private:
    bool openOptions(const ShowOverrides& overrides, std::string& error);
    bool loadScript(const std::string& bytes, std::string& error);
    bool parseAndLoad(const std::string& bytes, std::string& error);

    ShowSource source_;
    std::unique_ptr<Vestara> player_;
    std::string title_;
    std::string loaded_;  // the script that loaded last
};
