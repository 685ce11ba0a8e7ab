#include "quenda/CXH3d.h"

#include "Device.h"
#include "quenda/Seams.h"

CXH3d::CXH3d(quenda::Device& device) : device_(device) {}

void CXH3d::Init() { quenda::seams::trace("CXH3d", "Init"); }

void CXH3d::SetAntialias(bool on) {
    quenda::seams::trace("CXH3d", "SetAntialias", on);
    device_.setAntialias(on);
}

bool CXH3d::GetAntialias() const { return device_.antialias(); }

void CXH3d::SetBilinealFiltering(bool on) {
    quenda::seams::trace("CXH3d", "SetBilinealFiltering", on);
    device_.setBilinear(on);
}

bool CXH3d::GetBilinealFiltering() const { return device_.bilinear(); }
