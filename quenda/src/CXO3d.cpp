#include "quenda/CXO3d.h"

#include "Device.h"
#include "quenda/Seams.h"

CXO3d::CXO3d(quenda::Device& device) : device_(device) {}

void CXO3d::EnableLighting(int on) {
    quenda::seams::trace("CXO3d", "EnableLighting", on);
    device_.setLighting(on);
}

int CXO3d::LightingEnabled() const { return device_.lighting(); }
