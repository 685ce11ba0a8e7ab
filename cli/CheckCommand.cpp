/*
 * Opens a show with no output, checks its shaders, loads it and prints the problems gathered on
 * the way. Warnings alone leave the exit status at 0.
 */
#include "CheckCommand.h"

#include <cstdio>

#include "GridReport.h"
#include "OpenShow.h"
#include "core/Vestara.h"
#include "script/VestaraTree.h"

int runCheck(const std::string& path, bool grid) {
    Show show;
    std::string error;
    // A show whose options do not parse is still checked, with the options' defaults.
    if (!show.open(path, ShowOverrides(), Show::Output::None, error) && !error.empty()) {
        std::fprintf(stderr, "vestara: %s\n", error.c_str());
        return 1;
    }
    show.checkShaders();
    show.load();
    const XProblemList& problems = show.problems();
    problems.print(stdout);
    std::printf("%s: %s\n", show.source().displayName().c_str(), problems.summary().c_str());
    // The grid is read from the loaded tree, so it is left out when loading failed.
    if (grid && show.loaded()) std::fputs(gridReport(show.player().getVestaraTree()->getMusic()).c_str(), stdout);
    return problems.errors() > 0 ? 1 : 0;
}
