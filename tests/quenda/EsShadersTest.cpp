// Every program the renderer builds, and an author's shader with our
// prelude, compile as OpenGL ES 3.0, the browser's WebGL 2: checked with
// glslangValidator, the reference compiler, which is strict where desktop
// drivers let things pass (implicit conversions, missing precisions).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Files.h"
#include "Process.h"
#include "gl/Shaders.h"
#include "quenda/Mesh.h"
#include "shaders/ShaderSource.h"

namespace {

using quenda::GlslDialect;
using quenda::ShaderSource;
namespace shaders = quenda::shaders;

std::string glslang() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    for (size_t from = 0; from <= dirs.size();) {
        const size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::string candidate = dirs.substr(from, to - from) + "/glslangValidator";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    return "";
}

// The compiler's complaints, empty when the stage compiles.
std::string compileEs(const TempDir& dir, const std::string& source, const char* stage) {
    static const std::string compiler = glslang();
    if (compiler.empty()) return "no glslangValidator on the PATH (tools/install-deps installs glslang-tools)";
    const std::string path = dir.write(std::string("shader.") + stage, source);
    const ProcessResult r = runProgram(compiler, {path}, dir.path(), {}, 60);
    if (r.exitStatus == 0) return "";
    return "exit " + std::to_string(r.exitStatus) + ": " + r.out + r.err;
}

TEST(EsShaders, EveryProgramOfTheRendererCompilesAsEs3) {
    TempDir dir;
    int compiled = 0;
    const auto check = [&](const std::string& what, const std::string& source, const char* stage) {
        EXPECT_EQ(source.rfind("#version 300 es\n", 0), 0u) << what;
        EXPECT_EQ(compileEs(dir, source, stage), "") << what << "\n" << source;
        ++compiled;
    };
    // Each operation is a bit; those without a path of their own draw as TEXMOD_NONE.
    for (uint32_t op = 0; op <= TEXMOD_GLOBALALPHA; op = op == 0 ? 1 : op << 1) {
        if (shaders::SurfaceVariant::pathOf(op) != op) continue;
        for (int bits = 0; bits < 8; ++bits) {
            const auto v = shaders::SurfaceVariant::of(op, bits & 4, bits & 2, bits & 1);
            const std::string what = "surface operation " + std::to_string(op) + " variant " + std::to_string(bits);
            check(what, shaders::surfaceVertex(v, GlslDialect::Es), "vert");
            check(what, shaders::surfaceFragment(v, GlslDialect::Es), "frag");
        }
    }
    for (bool flat : {false, true}) check("dynamic light", shaders::lightFragment(flat, GlslDialect::Es), "frag");
    check("present", shaders::presentVertex(GlslDialect::Es), "vert");
    for (bool filter : {false, true}) check("present", shaders::presentFragment(filter, GlslDialect::Es), "frag");
    check("shader plane", quenda::ShaderSource::vertex(GlslDialect::Es), "vert");
    EXPECT_GT(compiled, 20);
}

TEST(EsShaders, AnAuthorsShaderCompilesWithThePreludeAndItsErrorsStayAtItsLines) {
    TempDir dir;
    const std::string body =
        "uniform float uOwn;\n"
        "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
        "    vec2 uv = fragCoord / iResolution.xy;\n"
        "    vec3 music = texture(iChannel0, vec2(uv.x, 0.25)).rrr;\n"
        "    fragColor = vec4(uv, 0.5 + 0.5 * sin(iTime + uSpeed + uOwn), 1.0) + vec4(music, 0.0) * float(iFrame % 2);\n"
        "}\n";
    for (bool placed : {false, true}) {
        EXPECT_EQ(compileEs(dir, ShaderSource::fragment(body, {"uSpeed", "uOwn"}, placed, GlslDialect::Es), "frag"),
                  "");
    }
    // An implicit conversion desktop GLSL allows: ES refuses it, at the author's line.
    std::string log = compileEs(
        dir, ShaderSource::fragment("void mainImage(out vec4 c, in vec2 p) {\n  float x = 1;\n  c = vec4(x);\n}\n", {},
                                    true, GlslDialect::Es),
        "frag");
    // Past the exit status the compiler's own words.
    log = log.substr(log.find(": ") + 2);
    const auto problems = ShaderSource::problems(log);
    ASSERT_FALSE(problems.empty()) << log;
    EXPECT_EQ(problems[0].line, 2) << log;
}

}  // namespace
