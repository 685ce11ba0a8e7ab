/*
 * Loads a 3D path through the engine's P3D interface and keeps its handle for others to fetch with
 * getQuendaHandle. loadXMLNode calls loadPath only when insideShow accepts the file; otherwise the
 * name is still stored and saved again, but no path is loaded.
 */
#include "resources/XPathResource.h"

#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"

namespace {
const bool registered = ResourceFactory::Instance().Register("Path", createProduct<XResource, XPathResource>);
}

void XPathResource::loadPath(const std::string& fileName) { path_ = getQuenda()->P3D()->LoadP3DPath(fileName.c_str()); }

void XPathResource::unLoadResource() {
    getQuenda()->P3D()->DestroyP3DPath(path_);
    path_ = 0;
}

void XPathResource::saveXML(std::ostream& os) {
    writeOpen(os, "Path");
    writeText(os, "Name", getName());
    writeText(os, "FileName", fileName_);
    writeClose(os, "Path");
}

void XPathResource::loadXMLNode(XmlNode* node, const std::string& basePath) {
    setName(node->findElement("Name"));
    fileName_ = node->findElement("FileName");
    if (insideShow(basePath + fileName_, fileName_)) loadPath(basePath + fileName_);
}
