/*
 * Checks a show with no output to draw to, then prints its problems and a summary line. A
 * replacement script, when one is named, is read whole before the show is opened, so one that
 * cannot be read ends the command with nothing checked. The problems the show has gathered then
 * decide the exit status.
 */
#include "CheckCommand.h"

#include <cstdio>
#include <vector>

#include "GridReport.h"
#include "OpenShow.h"
#include "core/Vestara.h"
#include "quenda/CXXfs.h"
#include "quenda/FileLimits.h"
#include "script/VestaraTree.h"

namespace {

// The text to check in place of the show's script, read within the limit of
// any script.
bool readScriptText(const std::string& from, std::string& text) {
    if (from == "-") {
        const uint64_t limit = quenda::kDocumentLimit.bytes;
        char chunk[65536];
        for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) {
            // Tested before the chunk is appended, so the text never outgrows the limit, while a
            // script of exactly that size still passes.
            if (text.size() + read > limit) {
                std::fprintf(stderr, "vestara: the script on standard input is larger than %llu bytes\n",
                             static_cast<unsigned long long>(limit));
                return false;
            }
            text.append(chunk, read);
        }
        return true;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (CXXfs::LoadDiskFile(from.c_str(), bytes, quenda::kDocumentLimit, why) != quenda::ReadResult::Read) {
        std::fprintf(stderr, "vestara: %s: cannot be read: %s\n", from.c_str(), why.c_str());
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

int runCheck(const std::string& path, bool grid, const std::string& script) {
    std::string text;
    if (!script.empty() && !readScriptText(script, text)) return 1;
    Show show;
    std::string error;
    // A show whose options do not parse is still checked, with the options' defaults.
    if (!show.open(path, ShowOverrides(), Show::Output::None, error) && !error.empty()) {
        std::fprintf(stderr, "vestara: %s\n", error.c_str());
        return 1;
    }
    show.checkShaders();
    if (script.empty()) {
        show.load();
    } else {
        show.loadText(text);
    }
    const XProblemList& problems = show.problems();
    problems.print(stdout);
    std::printf("%s: %s\n", show.source().displayName().c_str(), problems.summary().c_str());
    // A show that did not load gets no grid, even when one was asked for.
    if (grid && show.loaded()) std::fputs(gridReport(show.player().getVestaraTree()->getMusic()).c_str(), stdout);
    // Warnings are printed too, but only errors make the status 1.
    return problems.errors() > 0 ? 1 : 0;
}
