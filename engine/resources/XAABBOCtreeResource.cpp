/*
 * Loads, draws and frees an object's bounding-box octree through the engine, keeping just the
 * handle between the calls.
 */
#include "resources/XAABBOCtreeResource.h"

#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"

namespace {
const bool registered =
    ResourceFactory::Instance().Register("AABBOctree", createProduct<XResource, XAABBOCtreeResource>);
}

uint32_t XAABBOCtreeResource::build(uint32_t objectHandle, const std::string& fileName) {
    return getQuenda()->OctreeAABB()->LoadAABBOctree(objectHandle, fileName.c_str());
}

void XAABBOCtreeResource::draw() { getQuenda()->OctreeAABB()->DrawAABBObject(handle_); }

void XAABBOCtreeResource::unLoadResource() {
    getQuenda()->OctreeAABB()->DestroyAABBOctree(handle_);
    // Cleared so that the resource no longer refers to the destroyed octree.
    handle_ = 0;
}
