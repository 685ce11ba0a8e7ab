#pragma once

#include <string>

#include "gl/Gl.h"

namespace quenda {

// A linked vertex and fragment shader. A failure to build is a fault of the
// engine itself, reported on stderr, unless `log` is given: an author's
// shader, whose compiler messages go there for the author.
class GlProgram {
public:
    GlProgram(const char* vertexSource, const char* fragmentSource, const char* name, std::string* log = nullptr);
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
