#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gl/Gl.h"
#include "quenda/CXShd.h"
#include "scene/HandlePool.h"
#include "shaders/ShaderCheck.h"
#include "shaders/ShaderProgram.h"
#include "shaders/ShaderTarget.h"

class CXXfs;

namespace quenda {

class Device;

// The shader planes of one engine root and the GL objects they share.
class ShaderPlanes {
public:
    ShaderPlanes(Device& device, CXXfs& files);
    ~ShaderPlanes();
    ShaderPlanes(const ShaderPlanes&) = delete;
    ShaderPlanes& operator=(const ShaderPlanes&) = delete;

    uint32_t create(const std::string& name, const std::vector<std::string>& uniforms);
    void destroy(uint32_t plane);
    bool reload(uint32_t plane);
    bool reads(uint32_t plane, const std::string& name) const;
    void setBuffer(uint32_t plane, int width, int height);
    void setChannel(uint32_t plane, int index, const ShaderChannel& channel);
    void setUniform(uint32_t plane, int index, float value);
    void setMusic(const float* spectrum, const float* waveform);
    void draw(uint32_t plane, const float corners[8], float time);
    void setCheckWithoutWindow(bool on) { checkWithoutWindow_ = on; }

private:
    struct Plane;
    // An image texture copied upright, as shared shaders read their channels.
    struct Upright {
        GLuint texture = 0;
        int width = 0, height = 0;
    };

    // Reads the plane's file; false (reported) when it cannot be read.
    bool read(const std::string& name, std::string& body);
    // Compiles `body` for `plane`: where GL is, the program to draw with;
    // elsewhere, when asked, only to tell its errors. False when it does not
    // compile, its errors reported at their lines.
    bool compile(Plane& plane, const std::string& body);
    void reportProblems(const Plane& plane, const std::string& log);
    // The program to draw the plane with, compiled the first time GL is there.
    const ShaderProgram* program(Plane& plane);
    // The program to draw the plane with over part of the target.
    const ShaderProgram* placedProgram(Plane& plane);
    bool needsTarget(uint32_t handle, const Plane& plane) const;
    void resetAll();
    // Runs the plane's shader into its buffer: once a frame.
    void drawIntoTarget(uint32_t handle, Plane& plane);
    // Binds the four channels and fills their sizes.
    void bindChannels(uint32_t handle, Plane& plane, ShaderInputs& inputs);
    GLuint channelTexture(uint32_t handle, Plane& plane, const ShaderChannel& channel, int& width, int& height);
    GLuint upright(uint32_t texture, int& width, int& height);
    // What was drawn where drawing goes, copied to a texture.
    GLuint copyFrame(int& width, int& height);
    static bool readsFrame(const Plane& plane);
    // Tells the device whether any plane reads the frame being drawn.
    void noteFrameCopies();
    // Drawn over the whole screen, opaque, reading nothing of the frame: a
    // frame it starts needs no clearing yet.
    bool paintsFrame(const Plane& plane, const ShaderProgram& program, const float corners[8]) const;
    void ensureGl();
    // Draws a quad: its corners in clip space; null: the whole target.
    void drawQuad(const float positions[8]);

    Device& device_;
    CXXfs& files_;
    HandlePool<Plane> planes_;
    std::vector<uint32_t> handles_;  // of the planes, for resetting them all
    uint32_t resets_ = 0;
    bool checkWithoutWindow_ = false;
    std::unique_ptr<ShaderCheck> check_;
    std::unique_ptr<ShaderProgram> copy_;  // puts a buffer on the screen
    std::unordered_map<uint32_t, Upright> upright_;
    GLuint vao_ = 0, vbo_ = 0, sampler_ = 0, black_ = 0;
    GLuint music_ = 0;
    float musicLevels_[1024] = {};
    bool musicChanged_ = true;
    GLuint frameCopy_ = 0, frameFbo_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    float date_[4] = {0, 0, 0, 0};
};

}  // namespace quenda
