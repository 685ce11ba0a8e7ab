/*
 * Loads curves from text files, keeps them in a pool under number handles and gives the point of a
 * curve at a parameter. A load returns 0 when the file cannot be read or holds no point, so a
 * curve in the pool has at least one.
 */
#include "quenda/CXP3D.h"

#include <cstdio>
#include <vector>

#include "quenda/CXXfs.h"
#include "quenda/Report.h"
#include "quenda/Seams.h"
#include "scene/HandlePool.h"
#include "scene/PathCurve.h"

CXP3D::CXP3D(CXXfs& files) : files_(files), paths_(std::make_unique<quenda::HandlePool<quenda::PathCurve>>()) {}

CXP3D::~CXP3D() = default;

uint32_t CXP3D::LoadP3DPath(const char* file) {
    quenda::seams::trace("CXP3D", "LoadP3DPath", file ? file : "");
    const std::string path = CXXfs::NormalizePath(file);
    std::vector<uint8_t> bytes;
    if (!files_.LoadFile(path.c_str(), bytes, quenda::kPathLimit)) {
        quenda::reportf("PATH", "cannot load \"%s\": %s", path.c_str(), files_.LastError().c_str());
        return 0;
    }
    auto curve = std::make_unique<quenda::PathCurve>();
    if (!curve->parse(std::string(bytes.begin(), bytes.end()))) {
        quenda::reportf("PATH", "cannot load \"%s\": it holds no point", path.c_str());
        return 0;
    }
    return paths_->add(std::move(curve));
}

void CXP3D::DestroyP3DPath(uint32_t path) {
    quenda::seams::trace("CXP3D", "DestroyP3DPath", path);
    paths_->remove(path);
}

void CXP3D::Interpolate(uint32_t path, float p, Vector3* out) const {
    const quenda::PathCurve* curve = paths_->find(path);
    // An unknown handle leaves the target as it was, so a caller that needs a defined value sets
    // it beforehand.
    if (!curve || !out) return;
    const glm::vec3 v = curve->at(p);
    *out = Vector3{v.x, v.y, v.z};
}
