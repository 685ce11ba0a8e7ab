#include <emscripten/html5.h>

#include "gl/GlProgram.h"
#include "shaders/ShaderCheck.h"
#include "shaders/ShaderSource.h"

namespace quenda {

// A page has its canvas's context from the start and no programs to run:
// shaders are compiled where they will be drawn.
ShaderCheck::~ShaderCheck() = default;

bool ShaderCheck::openContext() { return emscripten_webgl_get_current_context() > 0; }

bool ShaderCheck::compile(const std::string& fragment, std::string& log) {
    log.clear();
    if (!openContext()) return compileWithGlslang(fragment, log);
    GlProgram program(ShaderSource::vertex().c_str(), fragment.c_str(), "check", &log);
    return true;
}

bool ShaderCheck::compileWithGlslang(const std::string&, std::string& log) {
    log = "no WebGL 2 context to compile it in, and no glslangValidator in a browser";
    return false;
}

}  // namespace quenda
