#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXXfs;
namespace quenda {
class Device;
class ShaderPlanes;
}  // namespace quenda

// What one channel of a shader plane reads.
struct ShaderChannel {
    enum Kind : uint8_t {
        None,     // black
        Texture,  // a texture handle (a render texture's too), shown upright
        Plane,    // the picture of the shader plane `handle` (its buffer); itself: its previous frame
        Frame,    // what was drawn where this plane draws, so far this frame
        Music,    // 512 x 2: the spectrum of the heard sound in row 0, its waveform in row 1
    };
    Kind kind = None;
    uint32_t handle = 0;
};

// Screen planes drawn by fragment shaders in the format authors share: a
// `mainImage(out vec4 fragColor, in vec2 fragCoord)` with the i-prefixed
// inputs (iTime, iResolution, iChannel0..3, ...), compiled with our prelude.
class CXShd {
public:
    CXShd(quenda::Device& device, CXXfs& files);
    ~CXShd();
    CXShd(const CXShd&) = delete;
    CXShd& operator=(const CXShd&) = delete;

    // A plane drawn by the shader in the file `name`, with the float
    // uniforms `uniforms` declared for it. A file that is not there gives 0;
    // a shader that does not compile gives a plane that draws nothing, its
    // errors reported at the file's lines.
    uint32_t CreateShaderPlane(const char* name, const std::vector<std::string>& uniforms);
    void DestroyShaderPlane(uint32_t plane);
    // Reads the plane's file again; a shader that does not compile is
    // reported and the last one that did keeps drawing. True when replaced.
    bool ReloadShaderPlane(uint32_t plane);
    // True when the plane's file name is `name` (as the engine's files name it).
    bool ShaderPlaneReads(uint32_t plane, const char* name) const;
    // The plane draws into a buffer of its own of width x height (0: the
    // screen's), kept from frame to frame and read by others, instead of
    // where drawing goes.
    void SetShaderBuffer(uint32_t plane, int width, int height);
    void SetShaderChannel(uint32_t plane, int index, const ShaderChannel& channel);
    void SetShaderUniform(uint32_t plane, int index, float value);
    // The music texture's rows: 512 spectrum levels and 512 waveform values, 0 to 1.
    void SetMusicLevels(const float* spectrum, const float* waveform);

    // Draws the plane at `time` seconds of show time within the four
    // corners (upper left, upper right, lower right, lower left, in pixels
    // of the screen; null: the whole screen). A buffered plane draws into its buffer once a frame
    // and nothing where drawing goes.
    void DrawShaderPlane(uint32_t plane, const float corners[8], float time);

    // Where no window is open, shaders are still compiled when this is on:
    // in an offscreen GL context, else by glslangValidator.
    void SetCheckWithoutWindow(bool on);

private:
    std::unique_ptr<quenda::ShaderPlanes> planes_;
};
