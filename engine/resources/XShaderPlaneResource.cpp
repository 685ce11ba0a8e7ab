/*
 * Draws a fragment shader on a screen plane. loadXMLNode reads the script element and creates the
 * shader; link runs later, when the resources and curves exist, and turns the channel and uniform
 * names into engine handles and curve pointers. From then on draw sets the uniforms, refreshes the
 * music levels if a channel reads them, and draws. A handle of 0 in shader_ stands for no shader,
 * and drawing and reloading then do nothing.
 */
#include "resources/XShaderPlaneResource.h"

#include <algorithm>
#include <cmath>

#include "core/XGlobalTimeManager.h"
#include "music/XMusicValues.h"
#include "quenda/MusicSpectrum.h"
#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"
#include "resources/XRenderTextureResource.h"
#include "resources/XResourceManagerClass.h"
#include "script/XScriptContext.h"
#include "script/XmlNode.h"
#include "values/TemplateXConstant.h"
#include "values/XConstantsManagerClass.h"
#include "values/XCurve.h"
#include "values/XCurveManagerClass.h"
#include "values/XInterpolator.h"

namespace {
const bool registered =
    ResourceFactory::Instance().Register("ShaderPlane", createProduct<XResource, XShaderPlaneResource>);

const char* const kChannelElements[4] = {"Channel0", "Channel1", "Channel2", "Channel3"};
constexpr int kMusicWidth = 512;

// A spectrum level as the sites give it: decibels from -100 to -30 as 0 to 1.
float level(float amplitude) {
    // Written as a negated comparison so that NaN, as well as zero and negatives, gives 0 before
    // the logarithm is taken. An amplitude of 0.001 is -60 dB, so (-60 + 100) / 70 gives about
    // 0.57.
    if (!(amplitude > 0)) return 0;
    const float db = 20.0f * std::log10(amplitude);
    return std::clamp((db + 100.0f) / 70.0f, 0.0f, 1.0f);
}
}  // namespace

XShaderPlaneResource::XShaderPlaneResource() : XPlane2DResource(XRES_SHADERPLANE) {}

XShaderPlaneResource::~XShaderPlaneResource() = default;

void XShaderPlaneResource::loadXMLNode(XmlNode* node, const std::string& basePath) {
    setName(node->findElement("Name"));
    fileName_ = node->findElement("FileName");
    for (int i = 0; i < 4; ++i) {
        channels_[i].name = node->findElement(kChannelElements[i]);
        // The node is kept so that link can attach its errors to the script element; link clears
        // it afterwards.
        channels_[i].node = channels_[i].name.empty() ? nullptr : node->findNode(kChannelElements[i]);
    }
    const XConstantsManagerClass& constants = XConstantsManager::Instance();
    XScriptContext::asked(node, "Buffer");
    XScriptContext::asked(node, "Uniform");
    uniforms_.clear();
    for (XmlNode* child : node->getChildren()) {
        if (child->getName() == "Buffer") {
            child->markRead();
            buffered_ = true;
            bufferWidth_ = truncateToInt(constants.getFloat(child->findElement("Width")));
            bufferHeight_ = truncateToInt(constants.getFloat(child->findElement("Height")));
        } else if (child->getName() == "Uniform") {
            child->markRead();
            Uniform u;
            u.name = child->findElement("Name");
            u.curveName = child->findElement("Curve");
            u.valueText = child->findElement("Value");
            // Read even when a curve is named, because draw falls back to this value if link finds
            // no such curve.
            u.value = constants.getFloat(u.valueText);
            u.node = child;
            if (u.name.empty()) {
                XScriptContext::error(child,
                                      "ShaderPlane \"" + getName() + "\": a <Uniform> without a <Name> is left out");
                // Leaving it out here keeps uniforms_ in step with the names given to
                // CreateShaderPlane, which matters because draw addresses a uniform by its
                // position.
                continue;
            }
            uniforms_.push_back(std::move(u));
        }
    }
    // Over the whole screen, as a screen plane the Plane2D modifiers can move.
    const auto* screenWidth = dynamic_cast<const XFloatConstant*>(constants.getXConstant("SCREEN_WIDTH"));
    const auto* screenHeight = dynamic_cast<const XFloatConstant*>(constants.getXConstant("SCREEN_HEIGHT"));
    const float width = screenWidth ? screenWidth->getValue() : 0.0f;
    const float height = screenHeight ? screenHeight->getValue() : 0.0f;
    // A missing constant counts as 0, so one unknown side is enough to make the plane full screen;
    // it then gets a size of 1 by 1, and draw passes no corners.
    fullScreen_ = !(width > 0 && height > 0);
    createPlane2D(fullScreen_ ? 1.0f : width, fullScreen_ ? 1.0f : height, 0, 0, 0);
    path_ = basePath + fileName_;
    // A refused file leaves the plane without a shader. The name, channels and uniforms are stored
    // by now, so saveXML still writes them.
    if (!insideShow(path_, fileName_)) return;
    std::vector<std::string> names;
    for (const Uniform& u : uniforms_) names.push_back(u.name);
    CXShd* shd = getQuenda()->Shd();
    shader_ = shd->CreateShaderPlane(path_.c_str(), names);
    if (shader_ && buffered_) shd->SetShaderBuffer(shader_, bufferWidth_, bufferHeight_);
}

void XShaderPlaneResource::link(std::shared_ptr<XMusicValues> music) {
    music_ = std::move(music);
    readsMusic_ = false;
    CXShd* shd = getQuenda()->Shd();
    const CXH3d* h3d = getQuenda()->H3d();
    for (int i = 0; i < 4; ++i) {
        const Channel& c = channels_[i];
        ShaderChannel channel;
        // The reserved words are tested before the resource names, so a resource called self,
        // frame or music cannot be reached from a channel. An unnamed channel still goes to
        // SetShaderChannel below, with a default-constructed ShaderChannel.
        if (c.name.empty()) {
        } else if (c.name == "self") {
            channel = {ShaderChannel::Plane, shader_};
        } else if (c.name == "frame") {
            channel.kind = ShaderChannel::Frame;
        } else if (c.name == "music") {
            channel.kind = ShaderChannel::Music;
            readsMusic_ = true;
        } else if (XResource* r = XResourceManager::Instance().getXResource(c.name)) {
            switch (r->getType()) {
                case XRES_TEXTURE:
                    channel = {ShaderChannel::Texture, r->getQuendaHandle()};
                    break;
                case XRES_RENDERTEXTURE:
                    channel = {ShaderChannel::Texture, h3d->GetRenderTextureHandle(r->getQuendaHandle())};
                    break;
                case XRES_SHADERPLANE:
                    // The other plane created its shader while loading, so it may stand before or
                    // after this one in the script.
                    channel = {ShaderChannel::Plane, static_cast<XShaderPlaneResource*>(r)->getShaderHandle()};
                    break;
                default:
                    XScriptContext::error(c.node, "ShaderPlane \"" + getName() + "\": <" + kChannelElements[i] +
                                                      "> names the " + r->getTypeString() + " \"" + c.name +
                                                      "\"; a channel reads a texture, a render texture, a shader "
                                                      "plane, self, frame or music");
                    break;
            }
        } else if (!XScriptContext::unmade(c.name)) {
            // A name noted as unmade belongs to an element of unknown kind that was reported when
            // it was read, so a second message is held back.
            XScriptContext::error(c.node, "ShaderPlane \"" + getName() + "\": <" + kChannelElements[i] + "> \"" +
                                              c.name + "\" names no resource (nor self, frame or music)");
        }
        shd->SetShaderChannel(shader_, i, channel);
        channels_[i].node = nullptr;
    }
    for (Uniform& u : uniforms_) {
        if (!u.curveName.empty()) {
            u.curve = XCurveManager::Instance().getCurve(u.curveName);
            if (!u.curve) {
                XScriptContext::error(u.node, "ShaderPlane \"" + getName() + "\": the uniform " + u.name +
                                                  " follows the curve \"" + u.curveName + "\", which is not there");
            }
        }
        u.node = nullptr;
    }
}

bool XShaderPlaneResource::reloadIfReads(const std::string& path) {
    if (!shader_ || !getQuenda()->Shd()->ShaderPlaneReads(shader_, path.c_str())) return false;
    getQuenda()->Shd()->ReloadShaderPlane(shader_);
    return true;
}

void XShaderPlaneResource::updateMusic() {
    MusicSpectrum* spectrum = music_ ? music_->spectrum() : nullptr;
    const double time = music_ ? music_->time() : 0.0;
    // The work is done once for a given music time, so a repeated call at the same moment uploads
    // nothing. The emptiness test lets the first call through whatever the time is.
    if (time == musicTime_ && !levels_.empty()) return;
    musicTime_ = time;
    // The first 512 entries hold the spectrum and the next 512 the waveform. Because of the zeros,
    // without a spectrum the first row stays 0 and the second becomes 0.5 below.
    levels_.assign(2 * kMusicWidth, 0.0f);
    if (spectrum) {
        const int64_t block = spectrum->blockAt(time);
        const float* amplitudes = spectrum->amplitudes(block);
        for (int i = 0; i < kMusicWidth; ++i) levels_[i] = level(amplitudes[i]);
        spectrum->waveform(block, levels_.data() + kMusicWidth, kMusicWidth);
    }
    // Moves samples from the range -1 to 1 into 0 to 1, so silence sits at 0.5 and a sample of
    // -0.5 becomes 0.25; what lies outside is cut off.
    for (int i = kMusicWidth; i < 2 * kMusicWidth; ++i) levels_[i] = std::clamp(0.5f + 0.5f * levels_[i], 0.0f, 1.0f);
    getQuenda()->Shd()->SetMusicLevels(levels_.data(), levels_.data() + kMusicWidth);
}

void XShaderPlaneResource::draw() {
    if (!shader_) return;
    CXShd* shd = getQuenda()->Shd();
    // Curves are read at the share of the effect that has passed: 2 of 8 gives 0.25. An effect
    // without length stays at 0, which avoids a division by zero.
    const float progress = XGlobalTimeManager::TotalEffectTime > 0
                               ? XGlobalTimeManager::EffectTime / XGlobalTimeManager::TotalEffectTime
                               : 0.0f;
    for (size_t i = 0; i < uniforms_.size(); ++i) {
        const Uniform& u = uniforms_[i];
        shd->SetShaderUniform(shader_, static_cast<int>(i), u.curve ? u.curve->GetValue(progress) : u.value);
    }
    if (readsMusic_) updateMusic();
    const float time = music_ ? static_cast<float>(music_->time()) : 0.0f;
    float corners[8];
    // Null corners go to the engine when the screen size was unknown at loading, or when it gives
    // no corners for the plane.
    const bool placed = !fullScreen_ && getQuenda()->Gfx()->GetPlaneCorners(getQuendaHandle(), translated(), rotated(),
                                                                            scaled(), corners);
    shd->DrawShaderPlane(shader_, placed ? corners : nullptr, time);
    clearFlags();
}

void XShaderPlaneResource::unLoadResource() {
    // The shader goes before the plane it is drawn on, and its handle is zeroed so that a later
    // draw returns at once.
    getQuenda()->Shd()->DestroyShaderPlane(shader_);
    shader_ = 0;
    XPlane2DResource::unLoadResource();
}

void XShaderPlaneResource::saveXML(std::ostream& os) {
    writeOpen(os, "ShaderPlane");
    writeText(os, "Name", getName());
    writeText(os, "FileName", fileName_);
    for (int i = 0; i < 4; ++i) {
        if (!channels_[i].name.empty()) writeText(os, kChannelElements[i], channels_[i].name);
    }
    if (buffered_) {
        os << "\t\t<Buffer>";
        if (bufferWidth_ > 0) os << "<Width>" << bufferWidth_ << "</Width><Height>" << bufferHeight_ << "</Height>";
        os << "</Buffer>\n" << std::flush;
    }
    for (const Uniform& u : uniforms_) {
        os << "\t\t<Uniform><Name>" << XmlText(u.name) << "</Name>";
        if (!u.curveName.empty()) os << "<Curve>" << XmlText(u.curveName) << "</Curve>";
        // The text is saved as it was written, not the number read from it, so a value that refers
        // to a constant keeps doing so.
        if (!u.valueText.empty()) os << "<Value>" << XmlText(u.valueText) << "</Value>";
        os << "</Uniform>\n" << std::flush;
    }
    writeClose(os, "ShaderPlane");
}
