/*
 * Builds a GL program from two shader sources and owns it until destruction. Each stage is
 * compiled, the attribute names are tied to fixed locations, and the program is linked. A failure
 * at any step leaves the id at 0, which is what ok() tests, and its message goes to the caller's
 * log or, without one, to the report.
 */
#include "gl/GlProgram.h"

#include <cstdio>
#include <vector>

#include "quenda/Report.h"

namespace quenda {
namespace {

GLuint compile(GLenum kind, const char* source, const char* name, std::string* said) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed character, so that an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        if (said) {
            *said += log.data();
            glDeleteShader(shader);
            return 0;
        }
        quenda::reportf("GL", "the %s shader of \"%s\" does not compile: %s",
                        kind == GL_VERTEX_SHADER ? "vertex" : "fragment", name, log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource, const char* name, std::string* log) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name, log);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name, log);
    // Both stages have been compiled by now even if the first failed, so the log can hold the
    // messages of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    // Locations take effect only at the link, so they are bound before it. They must match the
    // numbers that GlMesh and Renderer give their vertex attributes.
    glBindAttribLocation(id_, 0, "aPosition");
    glBindAttribLocation(id_, 1, "aNormal");
    glBindAttribLocation(id_, 2, "aTexCoord");
    glBindAttribLocation(id_, 3, "aColor");
    glBindAttribLocation(id_, 4, "aNextPosition");
    glBindAttribLocation(id_, 5, "aNextNormal");
    glBindAttribLocation(id_, 6, "aLayers");
    glLinkProgram(id_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(id_, sizeof text, nullptr, text);
        if (log) {
            *log += text;
        } else {
            quenda::reportf("GL", "the shaders of \"%s\" do not link: %s", name, text);
        }
        glDeleteProgram(id_);
        id_ = 0;
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

}  // namespace quenda
