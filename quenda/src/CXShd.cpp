/*
 * Passes shader plane calls on to one ShaderPlanes object, which holds the planes and does the
 * work. Shader and uniform names given as C strings have their backslashes turned first, so
 * creating a plane and asking what it reads use the same spelling. Creating, destroying and
 * reloading are traced, while the setters and the draw are not.
 */
#include "quenda/CXShd.h"

#include "quenda/CXXfs.h"
#include "quenda/Seams.h"
#include "shaders/ShaderPlanes.h"

CXShd::CXShd(quenda::Device& device, CXXfs& files) : planes_(std::make_unique<quenda::ShaderPlanes>(device, files)) {}

// Defined here, where ShaderPlanes is a complete type, as unique_ptr needs to delete it.
CXShd::~CXShd() = default;

uint32_t CXShd::CreateShaderPlane(const char* name, const std::vector<std::string>& uniforms) {
    quenda::seams::trace("CXShd", "CreateShaderPlane", name ? name : "");
    return planes_->create(CXXfs::NormalizePath(name), uniforms);
}

void CXShd::DestroyShaderPlane(uint32_t plane) {
    quenda::seams::trace("CXShd", "DestroyShaderPlane", plane);
    planes_->destroy(plane);
}

bool CXShd::ReloadShaderPlane(uint32_t plane) {
    quenda::seams::trace("CXShd", "ReloadShaderPlane", plane);
    return planes_->reload(plane);
}

bool CXShd::ShaderPlaneReads(uint32_t plane, const char* name) const {
    return planes_->reads(plane, CXXfs::NormalizePath(name));
}

void CXShd::SetShaderBuffer(uint32_t plane, int width, int height) { planes_->setBuffer(plane, width, height); }

void CXShd::SetShaderChannel(uint32_t plane, int index, const ShaderChannel& channel) {
    planes_->setChannel(plane, index, channel);
}

void CXShd::SetShaderUniform(uint32_t plane, int index, float value) { planes_->setUniform(plane, index, value); }

void CXShd::SetMusicLevels(const float* spectrum, const float* waveform) { planes_->setMusic(spectrum, waveform); }

void CXShd::DrawShaderPlane(uint32_t plane, const float corners[8], float time) { planes_->draw(plane, corners, time); }

void CXShd::SetCheckWithoutWindow(bool on) { planes_->setCheckWithoutWindow(on); }
