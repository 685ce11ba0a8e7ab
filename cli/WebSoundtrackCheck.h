// Whether a show's soundtrack plays in the browser's player. Its sound file
// library reads what the desktop's does but MP3, whose two libraries would
// cost as much to build for the browser as the other codecs together.
#pragma once

#include <string>

class Show;

class WebSoundtrackCheck {
public:
    // The line export-web says for a soundtrack that plays silent in the
    // browser (its file, and what plays there); empty when it plays.
    static std::string silentInBrowser(Show& show);
};
