/*
 * Builds a GL program from an author's shader text and feeds it its inputs before each draw. What
 * never changes, the channels' texture units and the mouse, is set once in build(); use() sends
 * the rest and leaves the program current, so the caller can draw straight after it.
 */
#include "shaders/ShaderProgram.h"

#include "shaders/ShaderSource.h"

namespace quenda {

// `program_` is declared first in the class, so it is built before the locations are asked for. GL
// gives -1 for an input the shader does not use, and setting -1 does nothing.
ShaderProgram::ShaderProgram(const std::string& fragment, const char* name, std::string& log)
    : program_(ShaderSource::vertex().c_str(), fragment.c_str(), name, &log),
      resolution_(program_.uniform("iResolution")),
      time_(program_.uniform("iTime")),
      timeDelta_(program_.uniform("iTimeDelta")),
      frame_(program_.uniform("iFrame")),
      frameRate_(program_.uniform("iFrameRate")),
      mouse_(program_.uniform("iMouse")),
      date_(program_.uniform("iDate")),
      sampleRate_(program_.uniform("iSampleRate")),
      channelResolution_(program_.uniform("iChannelResolution")),
      channelTime_(program_.uniform("iChannelTime")),
      place_(program_.uniform("vestaraPlace")) {}

std::unique_ptr<ShaderProgram> ShaderProgram::build(const std::string& body, const std::vector<std::string>& uniforms,
                                                    const char* name, std::string& log, bool placed) {
    std::unique_ptr<ShaderProgram> p(new ShaderProgram(ShaderSource::fragment(body, uniforms, placed), name, log));
    if (!p->program_.ok()) return nullptr;
    // glUniform calls act on the current program, so it must be in use first.
    p->program_.use();
    const char* channels[4] = {"iChannel0", "iChannel1", "iChannel2", "iChannel3"};
    for (int i = 0; i < 4; ++i) glUniform1i(p->program_.uniform(channels[i]), i);
    glUniform4f(p->mouse_, 0, 0, 0, 0);
    for (const std::string& u : uniforms) p->uniforms_.push_back(p->program_.uniform(u.c_str()));
    // The word anywhere, a comment's too: such a plane merely costs a clear.
    p->paintsEveryPixel_ = body.find("discard") == std::string::npos;
    return p;
}

void ShaderProgram::use(const ShaderInputs& in) const {
    program_.use();
    glUniform3fv(resolution_, 1, in.resolution);
    glUniform1f(time_, in.time);
    glUniform1f(timeDelta_, in.timeDelta);
    glUniform1i(frame_, in.frame);
    glUniform1f(frameRate_, in.frameRate);
    glUniform4fv(date_, 1, in.date);
    glUniform1f(sampleRate_, in.sampleRate);
    glUniform3fv(channelResolution_, 4, in.channelResolution);
    glUniform1fv(channelTime_, 4, in.channelTime);
    glUniformMatrix3fv(place_, 1, GL_FALSE, in.place);
    // When given, the array must hold a value for each name passed to build(), in the same order.
    if (!in.uniforms) return;
    for (size_t i = 0; i < uniforms_.size(); ++i) glUniform1f(uniforms_[i], in.uniforms[i]);
}

}  // namespace quenda
