// vestara export-web: a show as a folder any static web server serves: the
// page (index.html), the browser's player (vestara-player.js and .wasm) and
// the show packed into one file (show.zip).
#pragma once

#include <string>

struct ExportWebOptions {
    std::string show;    // folder or packed show
    std::string out;     // the folder to write
    std::string player;  // the built web player's folder; empty: where it is installed
    bool force = false;  // replace the files of an earlier export
};

// The exit status.
int runExportWeb(const ExportWebOptions& options);
