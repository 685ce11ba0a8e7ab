#pragma once

#include "resources/XObjectLinkedResource.h"

// An object drawn through its bounding-box octree: only what is in view.
class XAABBOCtreeResource : public XObjectLinkedResource {
public:
    XAABBOCtreeResource() : XObjectLinkedResource(XRES_OCTREE, "AABBOctree") {}

    std::string getTypeString() override { return "OCTREE"; }
    void draw() override;
    void unLoadResource() override;

    void LoadAABBOctree(const std::string& fileName, XObjectResource* object) { linkAndLoad(fileName, object); }

protected:
    uint32_t build(uint32_t objectHandle, const std::string& fileName) override;
};
