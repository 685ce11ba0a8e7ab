// An author's shader as the compiler gets it, and the compiler's words put
// back at the author's lines.
#include <gtest/gtest.h>

#include "shaders/ShaderCheck.h"
#include "shaders/ShaderSource.h"

namespace {

using quenda::ShaderProblem;
using quenda::ShaderSource;

TEST(ShaderSource, LogsOfEachCompilerGiveTheAuthorsLines) {
    const struct {
        const char* compiler;
        const char* log;
        int line;
        const char* text;
    } cases[] = {
        {"Mesa", "0:12(5): error: `x' undeclared\n", 12, "`x' undeclared"},
        {"NVIDIA", "0(7) : error C1008: undefined variable \"x\"\n", 7, "C1008: undefined variable \"x\""},
        {"glslang",
         "ERROR: 0:3: 'x' : undeclared identifier \nERROR: 0:3: '' : compilation terminated \n"
         "ERROR: 2 compilation errors.  No code generated.\n",
         3, "'x' : undeclared identifier"},
        {"no line at all", "internal compiler error\n", 1, "internal compiler error"},
        {"a line 0, before the author's text", "0:0(1): error: bad\n", 1, "bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compiler);
        const std::vector<ShaderProblem> found = ShaderSource::problems(c.log);
        // The glslang log has three lines but one problem: the "compilation terminated" line and
        // the closing count are dropped.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].line, c.line);
        EXPECT_EQ(found[0].text, c.text);
    }
    EXPECT_TRUE(ShaderSource::problems("").empty());
}

TEST(ShaderSource, TheAuthorsTextFollowsThePreludeLineForLine) {
    const std::string body =
        "\xEF\xBB\xBF#version 300 es\nuniform float uOwn;\nvoid mainImage(out vec4 c, vec2 p) {}\n";
    const std::string source = ShaderSource::fragment(body, {"uSpeed", "uOwn"});
    EXPECT_EQ(source.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(source.find("\xEF\xBB\xBF"), std::string::npos) << "the byte-order mark is dropped";
    EXPECT_EQ(source.find("300 es"), std::string::npos) << "the author's version line is blanked";
    EXPECT_NE(source.find("uniform float uSpeed;"), std::string::npos);
    // The first and last matches are at one place, so uOwn, though also passed in the list, is not
    // declared again by the prelude.
    EXPECT_EQ(source.find("uniform float uOwn;"), source.rfind("uniform float uOwn;")) << "declared once";
    const size_t start = source.find("#line 1\n") + 8;
    EXPECT_EQ(source.substr(start), "\nuniform float uOwn;\nvoid mainImage(out vec4 c, vec2 p) {}\n\n");
}

// Where no GL context can be made, the reference compiler tells the errors at the same lines.
TEST(ShaderCheck, GlslangTellsErrorsAtTheAuthorsLines) {
    std::string log;
    // The result is true although the shader has an error; the error shows only in the log.
    ASSERT_TRUE(quenda::ShaderCheck::compileWithGlslang(
        ShaderSource::fragment("void mainImage(out vec4 c, vec2 p) {\n  c = vec4(missing);\n}\n", {}), log))
        << log;
    const std::vector<ShaderProblem> found = ShaderSource::problems(log);
    ASSERT_EQ(found.size(), 1u) << log;
    EXPECT_EQ(found[0].line, 2);
    EXPECT_NE(found[0].text.find("missing"), std::string::npos);
    // The log still holds the first shader's error here, so finding it empty afterwards also shows
    // that the call resets it.
    ASSERT_TRUE(quenda::ShaderCheck::compileWithGlslang(
        ShaderSource::fragment("void mainImage(out vec4 c, vec2 p) { c = vec4(p, iTime, 1.0); }\n", {}), log));
    EXPECT_EQ(log, "");
}

}  // namespace
