// A full-screen shader plane at 1280x720: the player's whole frame as `play`
// draws it (the effect drawn, the frame presented) against a bare program
// that draws the same shader once a frame on the same context. Argument 0:
// a light shader; 1: a raymarched scene.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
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

// The shader as a show's full-screen plane, drawn a frame at a time as a
// player that only shows its frames draws it.
class PlaneShow {
public:
    PlaneShow(Window& w, int64_t which) : w_(w), dir_(std::filesystem::temp_directory_path() / "vestara-shader-bench") {
        std::filesystem::create_directories(dir_ / "script");
        std::filesystem::create_directories(dir_ / "shaders");
        std::ofstream(dir_ / "shaders/plasma.glsl") << shaderText(which);
        std::ofstream(dir_ / "script/demo.zrk")
            << "<ZRK><Resources><ShaderPlane><Name>p</Name><FileName>shaders/plasma.glsl</FileName><Uniform><Name>"
               "uWarp</Name><Value>0.5</Value></Uniform></ShaderPlane></Resources><Effects><Effect><Name>p</Name>"
               "<Resource>p</Resource></Effect></Effects></ZRK>";
        tree_.setQuenda(&w.quenda);
        tree_.loadVestaraFile((dir_ / "script/demo.zrk").c_str());
        tree_.processConstastsTree();
        tree_.processResourceTree();
        tree_.processCurvesTree();
        tree_.processEffectsTree();
        effect_ = XEffectManager::Instance().getEffect("p");
        w.quenda.Vgs()->DrawIntoWindow(true);
        // The first frame, untimed, finds the window's size.
        frame(0);
    }
    ~PlaneShow() {
        tree_.unloadShow();
        std::filesystem::remove_all(dir_);
    }
    void frame(float t) {
        tree_.getMusic().setTime(t);
        effect_->draw(0.5f, 1.0f);
        w_.quenda.Vgs()->RenderScene(nullptr, nullptr, 0);
        glFinish();
    }

private:
    Window& w_;
    std::filesystem::path dir_;
    VestaraTree tree_;
    XEffect* effect_ = nullptr;
};

void BM_ShaderPlaneFrame(benchmark::State& state) {
    Window w;
    PlaneShow show(w, state.range(0));
    float t = 0;
    AllocationScope allocs(state);
    for (auto _ : state) {
        show.frame(t);
        t += 1.0f / 60.0f;
        allocs.mark();
    }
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
class BareProgram {
public:
    explicit BareProgram(int64_t which) : window_(SDL_GL_GetCurrentWindow()) {
        const std::string fragment =
            "#version 330 core\nuniform vec3 iResolution;\nuniform float iTime;\nuniform float uWarp;\nout vec4 o;\n" +
            shaderText(which) + "\nvoid main() { mainImage(o, gl_FragCoord.xy); o.a = 1.0; }\n";
        program_ = glCreateProgram();
        glAttachShader(program_,
                       compile(GL_VERTEX_SHADER,
                               "#version 330 core\nvoid main() {\n"
                               "    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
                               "    gl_Position = vec4(p, 0.0, 1.0);\n}\n"));
        glAttachShader(program_, compile(GL_FRAGMENT_SHADER, fragment));
        glLinkProgram(program_);
        GLint linked = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        ok_ = linked != 0;
        glGenVertexArrays(1, &vao_);
    }
    ~BareProgram() {
        glDeleteVertexArrays(1, &vao_);
        glDeleteProgram(program_);
    }
    bool ok() const { return ok_; }
    void frame(float t) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(program_);
        glUniform3f(glGetUniformLocation(program_, "iResolution"), kWidth, kHeight, 1.0f);
        glUniform1f(glGetUniformLocation(program_, "iTime"), t);
        glUniform1f(glGetUniformLocation(program_, "uWarp"), 0.5f);
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(window_);
        glFinish();
    }

private:
    SDL_Window* window_;
    GLuint program_ = 0;
    GLuint vao_ = 0;
    bool ok_ = false;
};

void BM_BareShaderFrame(benchmark::State& state) {
    Window w;
    BareProgram bare(state.range(0));
    if (!bare.ok()) {
        state.SkipWithError("the bare program does not build");
        return;
    }
    float t = 0;
    for (auto _ : state) {
        bare.frame(t);
        t += 1.0f / 60.0f;
    }
}
BENCHMARK(BM_BareShaderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two above frame by frame in turn on one context, so that a machine
// whose speed drifts slows both alike: the counters give each one's mean
// frame and the ratio of the player's to the bare program's.
void BM_ShaderPlaneAgainstBare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Window w;
    PlaneShow show(w, state.range(0));
    BareProgram bare(state.range(0));
    if (!bare.ok()) {
        state.SkipWithError("the bare program does not build");
        return;
    }
    bare.frame(0);
    Clock::duration ours{}, alone{};
    float t = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        // Each goes first every other frame.
        for (int k = 0; k < 2; ++k) {
            const Clock::time_point start = Clock::now();
            if (oursFirst == (k == 0)) {
                show.frame(t);
                ours += Clock::now() - start;
            } else {
                bare.frame(t);
                alone += Clock::now() - start;
            }
        }
        oursFirst = !oursFirst;
        t += 1.0f / 60.0f;
    }
    const double frames = static_cast<double>(state.iterations());
    const double oursMs = std::chrono::duration<double, std::milli>(ours).count() / frames;
    const double aloneMs = std::chrono::duration<double, std::milli>(alone).count() / frames;
    state.counters["player_ms"] = oursMs;
    state.counters["bare_ms"] = aloneMs;
    state.counters["ratio"] = oursMs / aloneMs;
}
BENCHMARK(BM_ShaderPlaneAgainstBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
