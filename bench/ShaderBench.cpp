// A full-screen shader plane at 1280x720: the player's whole frame as `play`
// draws it (the effect drawn, the frame presented) against a bare program
// that draws the same shader once a frame on the same context. Argument 0:
// a light shader; 1: a raymarched scene.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AllocationCounter.h"
#include "music/XMusicValues.h"
#include "quenda/Quenda.h"
#include "script/VestaraTree.h"
#include "timeline/XEffect.h"
#include "timeline/XEffectManagerClass.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A light shader (the bundled show's plasma: a few sines a pixel) and a
// heavier one as shared shaders mostly are (a raymarched scene).
const char* const kRaymarch =
    "float scene(vec3 p) {\n"
    "    float ball = length(p - vec3(sin(iTime), 1.0, 0.0)) - 1.0;\n"
    "    return min(ball, p.y + uWarp);\n"
    "}\n"
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "    vec2 uv = (2.0 * fragCoord - iResolution.xy) / iResolution.y;\n"
    "    vec3 eye = vec3(0.0, 1.5, -4.0), ray = normalize(vec3(uv, 1.5));\n"
    "    float t = 0.0;\n"
    "    for (int i = 0; i < 64; ++i) {\n"
    "        float d = scene(eye + ray * t);\n"
    "        if (d < 0.001 || t > 20.0) break;\n"
    "        t += d;\n"
    "    }\n"
    "    vec3 p = eye + ray * t;\n"
    "    vec2 e = vec2(0.001, 0.0);\n"
    "    vec3 n = normalize(vec3(scene(p + e.xyy) - scene(p - e.xyy), scene(p + e.yxy) - scene(p - e.yxy),\n"
    "                            scene(p + e.yyx) - scene(p - e.yyx)));\n"
    "    float light = max(dot(n, normalize(vec3(1.0, 2.0, -1.0))), 0.0);\n"
    "    fragColor = vec4(vec3(light) * exp(-0.05 * t), 1.0);\n"
    "}\n";

std::string shaderText(int64_t which) {
    if (which == 1) return kRaymarch;
    return readText(std::string(VESTARA_SOURCE_DIR) + "/shows/sample/data/shaders/plasma.glsl");
}

struct Window {
    Window() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        char title[] = "bench";
        HWND window = nullptr;
        quenda.Vgs()->SelectGraphMode(kWidth, kHeight, 0, 0, title, &window, 1, 0, 2, 0, 0);
    }
    CQuenda quenda;
};

void BM_ShaderPlaneFrame(benchmark::State& state) {
    Window w;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vestara-shader-bench";
    std::filesystem::create_directories(dir / "script");
    std::filesystem::create_directories(dir / "shaders");
    std::ofstream(dir / "shaders/plasma.glsl") << shaderText(state.range(0));
    std::ofstream(dir / "script/demo.zrk")
        << "<ZRK><Resources><ShaderPlane><Name>p</Name><FileName>shaders/plasma.glsl</FileName><Uniform><Name>uWarp"
           "</Name><Value>0.5</Value></Uniform></ShaderPlane></Resources><Effects><Effect><Name>p</Name><Resource>p"
           "</Resource></Effect></Effects></ZRK>";
    {
        VestaraTree tree;
        tree.setQuenda(&w.quenda);
        tree.loadVestaraFile((dir / "script/demo.zrk").c_str());
        tree.processConstastsTree();
        tree.processResourceTree();
        tree.processCurvesTree();
        tree.processEffectsTree();
        XEffect* effect = XEffectManager::Instance().getEffect("p");
        // As a player that only shows its frames; the first one, untimed,
        // finds the window's size.
        w.quenda.Vgs()->DrawIntoWindow(true);
        effect->draw(0.5f, 1.0f);
        w.quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
        float t = 0;
        AllocationScope allocs(state);
        for (auto _ : state) {
            tree.getMusic().setTime(t);
            effect->draw(0.5f, 1.0f);
            w.quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
            glFinish();
            t += 1.0f / 60.0f;
            allocs.mark();
        }
        tree.unloadShow();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ShaderPlaneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

GLuint compile(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The shader with the least around it: its inputs, a main, a triangle over the window.
void BM_BareShaderFrame(benchmark::State& state) {
    Window w;
    const std::string fragment =
        "#version 330 core\nuniform vec3 iResolution;\nuniform float iTime;\nuniform float uWarp;\nout vec4 o;\n" +
        shaderText(state.range(0)) + "\nvoid main() { mainImage(o, gl_FragCoord.xy); o.a = 1.0; }\n";
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER,
                                    "#version 330 core\nvoid main() {\n"
                                    "    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
                                    "    gl_Position = vec4(p, 0.0, 1.0);\n}\n"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        state.SkipWithError("the bare program does not build");
        return;
    }
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    float t = 0;
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glUseProgram(program);
        glUniform3f(glGetUniformLocation(program, "iResolution"), kWidth, kHeight, 1.0f);
        glUniform1f(glGetUniformLocation(program, "iTime"), t);
        glUniform1f(glGetUniformLocation(program, "uWarp"), 0.5f);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(window);
        glFinish();
        t += 1.0f / 60.0f;
    }
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}
BENCHMARK(BM_BareShaderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What every frame of the player costs without any drawing: the clear, and
// the pass that puts the frame on the window where it is drawn into a frame
// of its own (argument 0) rather than straight into the window (1).
void BM_EmptyFrame(benchmark::State& state) {
    Window w;
    w.quenda.Vgs()->DrawIntoWindow(state.range(0) == 1);
    for (auto _ : state) {
        w.quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
        glFinish();
    }
}
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
