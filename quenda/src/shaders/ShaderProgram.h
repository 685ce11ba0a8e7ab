#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gl/GlProgram.h"

namespace quenda {

// The inputs of one draw of a shader in the shared format.
struct ShaderInputs {
    float resolution[3] = {0, 0, 1};
    float time = 0;
    float timeDelta = 0;
    int frame = 0;
    float frameRate = 60;
    float date[4] = {0, 0, 0, 0};
    float sampleRate = 44100;
    float channelResolution[12] = {};
    float channelTime[4] = {};
    // From the target's pixels (bottom left first) to the plane's, column by column.
    float place[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float* uniforms = nullptr;  // one value per uniform the program was built with
};

// An author's shader built with our prelude, its inputs' locations looked
// up once.
class ShaderProgram {
public:
    // Null, with the compiler's log, when it does not build.
    // `placed` as ShaderSource::fragment has it.
    static std::unique_ptr<ShaderProgram> build(const std::string& body, const std::vector<std::string>& uniforms,
                                                const char* name, std::string& log, bool placed = true);

    void use(const ShaderInputs& inputs) const;
    // Every pixel it is drawn over is written, unless the shader discards some.
    bool paintsEveryPixel() const { return paintsEveryPixel_; }

private:
    ShaderProgram(const std::string& fragment, const char* name, std::string& log);

    GlProgram program_;
    GLint resolution_, time_, timeDelta_, frame_, frameRate_, mouse_, date_, sampleRate_, channelResolution_,
        channelTime_, place_;
    std::vector<GLint> uniforms_;
    bool paintsEveryPixel_ = true;
};

}  // namespace quenda
