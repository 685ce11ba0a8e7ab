/*
 * Finds out whether a fragment shader compiles, in a hidden OpenGL 3.3 core context or, where none
 * opens, by running glslangValidator on a temporary file. compile() opens the context on first use
 * and keeps it, with its window, until the object is destroyed. True means that a check ran, not
 * that the shader is good: the compiler's complaints are in `log`. False means that no check could
 * run.
 */
#include "shaders/ShaderCheck.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "gl/GlProgram.h"
#include "shaders/ShaderSource.h"

extern char** environ;

namespace quenda {

ShaderCheck::~ShaderCheck() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

bool ShaderCheck::openContext() {
    // A failed try counts too: later calls go straight to glslangValidator.
    if (tried_) return context_ != nullptr;
    tried_ = true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // Asked for this video start only: a later window of the process chooses its own driver.
        const char* before = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        // Copied, because setting the hint below may free the string that SDL returned.
        const std::string kept = before ? before : "";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, before ? kept.c_str() : nullptr);
        if (!started) return false;
    }
    // Held for the rest of the process, as the device holds it: closing the
    // check's window must not unload the GL driver, which another check or
    // window would load again.
    static const bool glLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLibraryHeld;
    // SDL reads these when it creates the window and the context, so they come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    return context_ != nullptr;
}

bool ShaderCheck::compile(const std::string& fragment, std::string& log) {
    log.clear();
    if (!openContext()) return compileWithGlslang(fragment, log);
    // The context is kept between calls, and another may have become current since.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    GlProgram program(ShaderSource::vertex().c_str(), fragment.c_str(), "check", &log);
    return true;
}

bool ShaderCheck::compileWithGlslang(const std::string& fragment, std::string& log) {
    log.clear();
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/vestara-shader-XXXXXX.frag";
    // mkstemps fills in the six X's and keeps the 5 characters of ".frag", the ending from which
    // glslangValidator knows the shader stage.
    const int fd = mkstemps(&path[0], 5);
    if (fd < 0) {
        log = "no place for a temporary file to check it in";
        return false;
    }
    // A short write counts as a failure, so that no cut-off shader is judged.
    const bool written = write(fd, fragment.data(), fragment.size()) == static_cast<ssize_t>(fragment.size());
    close(fd);
    int out[2];
    if (!written || pipe(out) != 0) {
        unlink(path.c_str());
        log = "no place for a temporary file to check it in";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>("glslangValidator"), &path[0], nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "glslangValidator", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The read loop below ends only when no write end is left open, this process's own included.
    close(out[1]);
    std::string said;
    char buffer[4096];
    // Read to the end before waiting: a child facing a full pipe would never exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    unlink(path.c_str());
    // posix_spawnp may report success and the child then exit with 127 because the program could
    // not be run.
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        log = "no GL context and no glslangValidator (Debian's glslang-tools) to compile it";
        return false;
    }
    if (WEXITSTATUS(status) == 0) return true;
    // Its first line names the file it read.
    const size_t firstLine = said.find('\n');
    log = firstLine == std::string::npos ? said : said.substr(firstLine + 1);
    return true;
}

}  // namespace quenda
