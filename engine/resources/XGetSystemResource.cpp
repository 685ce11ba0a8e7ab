/*
 * Passes the stored global alpha to the engine on each draw, and loads and saves the resource by
 * name.
 */
#include "resources/XGetSystemResource.h"

#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"

namespace {
const bool registered = ResourceFactory::Instance().Register("System", createProduct<XResource, XGetSystemResource>);
}

void XGetSystemResource::draw() { getQuenda()->H3d()->SetGlobalAlpha(globalAlpha_); }

// The alpha is not written, so a freshly loaded resource starts at 0 until setGlobalAlpha is
// called.
void XGetSystemResource::saveXML(std::ostream& os) {
    writeOpen(os, "System");
    writeText(os, "Name", getName());
    writeClose(os, "System");
}

void XGetSystemResource::loadXMLNode(XmlNode* node, const std::string&) { setName(node->findElement("Name")); }
