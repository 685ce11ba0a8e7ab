#pragma once

#include <string>
#include <vector>

struct SDL_Window;

namespace quenda {

// Compiles authors' shaders where no window is open, to tell their errors:
// in a GL context of SDL's offscreen driver (the driver that plays them),
// else with glslangValidator, the reference compiler.
class ShaderCheck {
public:
    ShaderCheck() = default;
    ~ShaderCheck();
    ShaderCheck(const ShaderCheck&) = delete;
    ShaderCheck& operator=(const ShaderCheck&) = delete;

    // The compiler's log of the program source `fragment` (empty when it
    // compiles); false when there is no compiler to ask, with why in `log`.
    bool compile(const std::string& fragment, std::string& log);
    // Only glslangValidator, as where no GL context can be made.
    static bool compileWithGlslang(const std::string& fragment, std::string& log);

private:
    bool openContext();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool tried_ = false;
};

}  // namespace quenda
