/*
 * Declares the material as an object-linked resource: the base class handles the link, and this
 * class supplies the engine calls.
 */
#pragma once

#include "resources/XObjectLinkedResource.h"

// A material file applied to an object.
class XMaterialResource : public XObjectLinkedResource {
public:
    XMaterialResource() : XObjectLinkedResource(XRES_MATERIAL, "Material") {}

    std::string getTypeString() override { return "MATERIAL"; }
    // A material is not drawn by itself.
    void draw() override {}
    void unLoadResource() override;

    void LoadMaterial(const std::string& fileName, XObjectResource* object) { linkAndLoad(fileName, object); }

protected:
    uint32_t build(uint32_t objectHandle, const std::string& fileName) override;
};
