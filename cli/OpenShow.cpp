/*
 * Opens a show and loads it on request, printing the collected problems whether or not that
 * succeeds; the opening error goes to stderr whatever `problemsTo` is.
 */
#include "OpenShow.h"

bool openShow(Show& show, const std::string& path, const ShowOverrides& overrides, Show::Output output, bool load,
              std::FILE* problemsTo) {
    std::string error;
    const bool opened = show.open(path, overrides, output, error);
    const bool loaded = opened && load && show.load();
    show.problems().print(problemsTo);
    if (!error.empty()) std::fprintf(stderr, "vestara: %s\n", error.c_str());
    return opened && (loaded || !load);
}
