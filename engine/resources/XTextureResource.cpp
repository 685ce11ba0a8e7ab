/*
 * Loads an image file as an engine texture and keeps its handle, which is 0 before loading and
 * after unloading.
 */
#include "resources/XTextureResource.h"

#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"

namespace {
const bool registered = ResourceFactory::Instance().Register("Texture", createProduct<XResource, XTextureResource>);
}

void XTextureResource::LoadTexture(const std::string& fileName) {
    texture_ = getQuenda()->H3d()->LoadTextureFromFile(fileName.c_str());
}

void XTextureResource::unLoadResource() {
    getQuenda()->H3d()->UnloadTexture(texture_);
    texture_ = 0;
}

void XTextureResource::saveXML(std::ostream& os) {
    writeOpen(os, "Texture");
    writeText(os, "Name", getName());
    writeText(os, "FileName", fileName_);
    writeClose(os, "Texture");
}

void XTextureResource::loadXMLNode(XmlNode* node, const std::string& basePath) {
    setName(node->findElement("Name"));
    fileName_ = node->findElement("FileName");
    // A file that insideShow refuses is not loaded and the handle stays as it was; the name is
    // stored already, so saveXML still writes it.
    if (insideShow(basePath + fileName_, fileName_)) LoadTexture(basePath + fileName_);
}
