/*
 * Builds the engine's modules around one shared Device and one file module, and tears them down in
 * a fixed order. StillAlive runs the device's pump and turns its answer into 1 or 0.
 */
#include "quenda/Quenda.h"

#include "Device.h"

// Members are built in the order the class declares them, not in this list's order, so device_,
// mem_, fsf_, xfs_ and o3d_ must be declared before the modules built from them.
CQuenda::CQuenda()
    : device_(std::make_unique<quenda::Device>()),
      debug_(std::make_unique<CXDebug>()),
      mem_(std::make_unique<CXMem>()),
      fsf_(std::make_unique<CXFsf>()),
      xfs_(std::make_unique<CXXfs>(fsf_.get())),
      mth_(std::make_unique<CXMth>()),
      audio_(std::make_unique<CXAudio>(mem_.get())),
      kbd_(std::make_unique<CXKbd>(*device_)),
      vgs_(std::make_unique<CXVgs>(*device_)),
      h3d_(std::make_unique<CXH3d>(*device_, *xfs_)),
      o3d_(std::make_unique<CXO3d>(*device_, *xfs_)),
      gfx_(std::make_unique<CXGfx>(*device_)),
      p3d_(std::make_unique<CXP3D>(*xfs_)),
      shd_(std::make_unique<CXShd>(*device_, *xfs_)),
      octree_(std::make_unique<CXOctreeAABB>(*device_, *o3d_, *xfs_)) {}

// The audio thread stops first. Modules that hold GL objects go before the
// device that holds the context.
CQuenda::~CQuenda() {
    audio_.reset();
    octree_.reset();
    shd_.reset();
    p3d_.reset();
    gfx_.reset();
    o3d_.reset();
    h3d_.reset();
    vgs_.reset();
    device_.reset();
}

int CQuenda::StillAlive() { return device_->pump() ? 1 : 0; }
