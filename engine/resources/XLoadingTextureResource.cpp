/*
 * Shows an image on a screen-space plane. Loading goes in a fixed order: the texture, then the
 * plane, then the material call that joins the two by their handles. After that draw needs only
 * the plane, and unLoadResource frees both.
 */
#include "resources/XLoadingTextureResource.h"

#include <sstream>

#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"
#include "values/XConstantsManagerClass.h"

namespace {
const bool registered =
    ResourceFactory::Instance().Register("LoadingTexture", createProduct<XResource, XLoadingTextureResource>);
}

void XLoadingTextureResource::LoadTexture(const std::string& fileName) {
    texture_ = getQuenda()->H3d()->LoadTextureFromFile(fileName.c_str());
}

// Size and corner are remembered for saveXML; the depth is not, since loadXMLNode passes a
// constant one.
void XLoadingTextureResource::createPlane2D(float width, float height, float x, float y, float depth) {
    width_ = width;
    height_ = height;
    x_ = x;
    y_ = y;
    plane_ = getQuenda()->Gfx()->CreatePlane2d(width, height, x, y, depth);
}

void XLoadingTextureResource::draw() { getQuenda()->Gfx()->DrawPlane2d(plane_, false, false, false); }

void XLoadingTextureResource::unLoadResource() {
    getQuenda()->H3d()->UnloadTexture(texture_);
    getQuenda()->Gfx()->DestroyPlane2d(plane_);
    texture_ = plane_ = 0;
}

void XLoadingTextureResource::saveXML(std::ostream& os) {
    writeOpen(os, "LoadingTexture");
    writeText(os, "Name", getName());
    // The name is written without the base path, which loadXMLNode puts in front again.
    writeText(os, "FileName", fileName_);
    writeField(os, "Width", width_);
    writeField(os, "Height", height_);
    std::ostringstream corner;
    corner << x_ << ',' << y_;
    writeField(os, "UpLeftCorner", corner.str());
    writeClose(os, "LoadingTexture");
}

void XLoadingTextureResource::loadXMLNode(XmlNode* node, const std::string& basePath) {
    setName(node->findElement("Name"));
    fileName_ = node->findElement("FileName");
    // When insideShow refuses the path, no texture is loaded but the plane is still made, with
    // texture_ as it was: 0 for a new resource.
    if (insideShow(basePath + fileName_, fileName_)) LoadTexture(basePath + fileName_);
    const XConstantsManagerClass& constants = XConstantsManager::Instance();
    const float width = constants.getFloat(node->findElement("Width"));
    const float height = constants.getFloat(node->findElement("Height"));
    const ixVector2 corner = constants.getFloat2(node->findElement("UpLeftCorner"));
    createPlane2D(width, height, corner.x, corner.y, 0.1f);
    // Must follow createPlane2D, which sets plane_, and the texture load.
    getQuenda()->Gfx()->SetMaterialPlane2d(plane_, texture_, 0);
}
