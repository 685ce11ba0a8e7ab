#pragma once

#include <string>

#include "gl/Gl.h"

namespace quenda {

// A linked vertex and fragment shader; a failure to build is a fault of the
// engine itself, reported on stderr.
class GlProgram {
public:
    GlProgram(const char* vertexSource, const char* fragmentSource, const char* name);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    bool ok() const { return id_ != 0; }

private:
    GLuint id_ = 0;
};

}  // namespace quenda
