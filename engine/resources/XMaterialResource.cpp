/*
 * Loads a material file onto the object whose handle build receives, and frees the materials again
 * through the handle that the load returned.
 */
#include "resources/XMaterialResource.h"

#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"

namespace {
const bool registered = ResourceFactory::Instance().Register("Material", createProduct<XResource, XMaterialResource>);
}

uint32_t XMaterialResource::build(uint32_t objectHandle, const std::string& fileName) {
    return getQuenda()->O3d()->LoadMaterials(objectHandle, fileName.c_str());
}

void XMaterialResource::unLoadResource() {
    getQuenda()->O3d()->FreeMaterials(handle_, 1);
    handle_ = 0;
}
