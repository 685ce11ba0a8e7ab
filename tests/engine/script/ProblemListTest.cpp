// A problem as one program tells it and another reads it back.
#include <gtest/gtest.h>

#include "script/XProblemList.h"

namespace {

TEST(ProblemList, ALineAsCheckPrintsItReadsBackToTheSameProblem) {
    const struct {
        const char* file;
        int line;
        quenda::Severity severity;
        const char* text;
    } cases[] = {
        {"shows/x/script/demo.zrk", 12, quenda::Severity::Error, "unknown field <Widht> in <Plane2D>"},
        {"/tmp/a:b/script/demo.zrk", 3, quenda::Severity::Warning, "the resource \"x\": is never used: error: no"},
        {"options.xml", 0, quenda::Severity::Error, ""},
    };
    for (const auto& c : cases) {
        XProblem problem;
        problem.file = c.file;
        problem.line = c.line;
        problem.severity = c.severity;
        problem.text = c.text;
        XProblem read;
        ASSERT_TRUE(XProblem::parse(problem.describe(), read)) << problem.describe();
        EXPECT_EQ(read.file, problem.file);
        EXPECT_EQ(read.line, problem.line);
        EXPECT_EQ(read.severity, problem.severity);
        EXPECT_EQ(read.text, problem.text);
    }
    for (const char* other : {"shows/sample: 0 errors, 0 warnings", "a: b: error: c", "row 12: 1.5 s", ""}) {
        XProblem read;
        EXPECT_FALSE(XProblem::parse(other, read)) << other;
    }
}

}  // namespace
