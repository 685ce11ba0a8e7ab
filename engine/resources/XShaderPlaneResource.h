#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resources/XPlane2DResource.h"

class XCurve;
class XMusicValues;

// A screen plane drawn by a fragment shader in the format authors share,
// over the whole screen. As a screen plane, the Plane2D modifiers move,
// turn, scale, glow and blur it. Its channels read textures, render
// textures, other shader planes' buffers, itself (its last frame), the frame
// drawn so far, or the music; its float uniforms follow curves or values.
class XShaderPlaneResource : public XPlane2DResource {
public:
    XShaderPlaneResource();
    ~XShaderPlaneResource() override;

    std::string getTypeString() override { return "SHADERPLANE"; }
    void draw() override;
    void unLoadResource() override;
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    // Resolves what the channels and uniforms name, once every resource and
    // curve of the script is there; `music` gives the show time and sound.
    void link(std::shared_ptr<XMusicValues> music);
    // Reads the shader file again if it is `path` (as the engine's files
    // name it); a shader that does not compile leaves the last good one.
    // True when this plane reads that file.
    bool reloadIfReads(const std::string& path);

    uint32_t getShaderHandle() const { return shader_; }
    // The curve the uniform at `index` follows, as linked; none for a value.
    const XCurve* uniformCurve(size_t index) const {
        return index < uniforms_.size() ? uniforms_[index].curve : nullptr;
    }
    const std::string& getFileName() const { return fileName_; }

private:
    struct Channel {
        std::string name;               // as written: a resource, "self", "frame" or "music"
        const XmlNode* node = nullptr;  // while the script loads
    };
    struct Uniform {
        std::string name;
        std::string curveName;
        std::string valueText;
        XCurve* curve = nullptr;
        float value = 0;
        const XmlNode* node = nullptr;  // while the script loads
    };

    void updateMusic();

    std::string fileName_;
    std::string path_;
    uint32_t shader_ = 0;
    Channel channels_[4];
    std::vector<Uniform> uniforms_;
    bool buffered_ = false;
    int bufferWidth_ = 0, bufferHeight_ = 0;
    bool fullScreen_ = true;  // the screen's size was not known: the plane covers where it draws
    bool readsMusic_ = false;
    std::shared_ptr<XMusicValues> music_;
    double musicTime_ = -1;
    std::vector<float> levels_;  // the music texture's two rows
};
