// The engine root and everything a player needs from the engine.
#pragma once

#include <memory>

#include "quenda/CXAudio.h"
#include "quenda/CXDebug.h"
#include "quenda/CXFsf.h"
#include "quenda/CXGfx.h"
#include "quenda/CXH3d.h"
#include "quenda/CXKbd.h"
#include "quenda/CXMem.h"
#include "quenda/CXMth.h"
#include "quenda/CXO3d.h"
#include "quenda/CXOctreeAABB.h"
#include "quenda/CXP3D.h"
#include "quenda/CXShd.h"
#include "quenda/CXVgs.h"
#include "quenda/CXXfs.h"
#include "quenda/Platform.h"
#include "quenda/Ticks.h"
#include "quenda/Types.h"

namespace quenda { class Device; }

// Owns one of each module. Modules are reached through pointers so that a
// holder of a const CQuenda can still drive the engine.
class CQuenda {
public:
    CQuenda();
    ~CQuenda();
    CQuenda(const CQuenda&) = delete;
    CQuenda& operator=(const CQuenda&) = delete;

    // Pumps window events; 0 once the window was closed (always 1 without one).
    int StillAlive();

    CXVgs* Vgs() const { return vgs_.get(); }
    CXH3d* H3d() const { return h3d_.get(); }
    CXO3d* O3d() const { return o3d_.get(); }
    CXGfx* Gfx() const { return gfx_.get(); }
    CXP3D* P3D() const { return p3d_.get(); }
    CXShd* Shd() const { return shd_.get(); }
    CXOctreeAABB* OctreeAABB() const { return octree_.get(); }
    CXKbd* Kbd() const { return kbd_.get(); }
    CXDebug* Debug() const { return debug_.get(); }
    CXMem* Mem() const { return mem_.get(); }
    CXFsf* Fsf() const { return fsf_.get(); }
    CXXfs* Xfs() const { return xfs_.get(); }
    CXMth* Mth() const { return mth_.get(); }
    CXAudio* Audio() const { return audio_.get(); }

private:
    std::unique_ptr<quenda::Device> device_;
    std::unique_ptr<CXDebug> debug_;
    std::unique_ptr<CXMem> mem_;
    std::unique_ptr<CXFsf> fsf_;
    std::unique_ptr<CXXfs> xfs_;
    std::unique_ptr<CXMth> mth_;
    std::unique_ptr<CXAudio> audio_;  // after the heap: streams give their memory back to it
    std::unique_ptr<CXKbd> kbd_;
    std::unique_ptr<CXVgs> vgs_;
    std::unique_ptr<CXH3d> h3d_;
    std::unique_ptr<CXO3d> o3d_;
    std::unique_ptr<CXGfx> gfx_;
    std::unique_ptr<CXP3D> p3d_;
    std::unique_ptr<CXShd> shd_;
    std::unique_ptr<CXOctreeAABB> octree_;
};
