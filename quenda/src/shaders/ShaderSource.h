// A fragment shader in the format authors share (a `mainImage` function and
// the i-prefixed inputs) turned into a program's source: our prelude, then the
// author's text as written, so that the driver's line numbers are the file's.
#pragma once

#include <string>
#include <vector>

#include "gl/GlDialect.h"

namespace quenda {

// A line of the author's file and what the compiler says of it.
struct ShaderProblem {
    int line = 0;
    std::string text;
};

class ShaderSource {
public:
    // The float uniforms a show binds besides the standard inputs; a name
    // the shader declares itself is left to its own declaration. `placed`:
    // the plane may cover part of the target (see vestaraPlace); else it
    // covers all of it. In the dialect of this build's GL unless asked for
    // the other.
    static std::string fragment(const std::string& body, const std::vector<std::string>& uniforms, bool placed = true,
                                GlslDialect dialect = kGlslDialect);
    static std::string vertex(GlslDialect dialect = kGlslDialect);

    // The problems in a compiler's log, at the author's lines. Logs come as
    // "0:12(5): error: text" (Mesa), "0(12) : error C0000: text" (NVIDIA)
    // and "ERROR: 0:12: text" (glslang, AMD). A log with no line it can
    // place gives one problem at line 1 with the whole text.
    static std::vector<ShaderProblem> problems(const std::string& log);
};

}  // namespace quenda
