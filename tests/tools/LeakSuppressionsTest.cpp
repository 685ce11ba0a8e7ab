// The leak-sanitizer suppressions silence third-party libraries only: a leak
// in our own code still fails a sanitizer build.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "Files.h"
#include "Process.h"
#include "Sanitizers.h"

namespace {

TEST(LeakSuppressions, NameOnlyLibrariesWeDoNotBuild) {
    std::istringstream lines(readFile(leakSuppressionsFile()));
    // regex_match must cover the whole line: "leak:libfoo" passes, "leak:libfoo.so" does not, as
    // the class has no dot.
    const std::regex library("leak:(lib[A-Za-z0-9_+-]+|[a-z_]+_dri)");
    // Searched anywhere in the line and in any case, so "leak:libquenda" is refused although it
    // has the form of a library.
    const std::regex ours("vestara|quenda|galvet|demo|frametool", std::regex::icase);
    int entries = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        ++entries;
        EXPECT_TRUE(std::regex_match(line, library)) << "not a library: " << line;
        EXPECT_FALSE(std::regex_search(line, ours)) << "one of ours: " << line;
    }
    // Without this a file of comments alone would pass, as the loop would check nothing.
    EXPECT_GT(entries, 0);
}

TEST(LeakSanitizer, StillFailsALeakOfOurOwnCode) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only a sanitizer build looks for leaks";
#endif
    const ProcessResult r = runProgram(programPath("LeakOnPurpose"), {}, ".", {}, 120);
    EXPECT_NE(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.err.find("LeakSanitizer: detected memory leaks"), std::string::npos) << r.err;
    // The function's name in the stack shows that the report is about the intended leak.
    EXPECT_NE(r.err.find("CXFsf::Store"), std::string::npos) << r.err;
}

}  // namespace
