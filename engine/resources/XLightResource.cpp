/*
 * Keeps a light's sphere and the handles of its two textures, and has the engine draw that light
 * on a given target. Loading resolves the texture names to handles once, and drawLight uses those
 * stored handles without looking the names up again.
 */
#include "resources/XLightResource.h"

#include "quenda/Quenda.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"
#include "values/XConstantsManagerClass.h"

namespace {
const bool registered = ResourceFactory::Instance().Register("Light", createProduct<XResource, XLightResource>);
}

// The position is copied, so the pointer need only last for the call, but it must not be null.
void XLightResource::setLightPos(const ixVector3* position) {
    sphere_.center = Vector3{position->x, position->y, position->z};
}

void XLightResource::setTextureLights(const std::string& first, const std::string& second) {
    XResource* twoD = findResource("Texture2D", second);
    XResource* oneD = findResource("Texture1D", first);
    // A name that matches nothing is not kept: it would be written back.
    texture1DName_ = oneD ? first : std::string();
    texture2DName_ = twoD ? second : std::string();
    // An unknown name leaves handle 0, which drawLight passes on as it is. The handles are copies:
    // if a texture's handle changes later, this must be called again.
    texture2D_ = twoD ? twoD->getQuendaHandle() : 0;
    texture1D_ = oneD ? oneD->getQuendaHandle() : 0;
}

void XLightResource::drawLight(XResource* target) {
    if (!target) return;
    const CQuenda* q = getQuenda();
    // Objects and octrees live in different engine modules, so the type decides whose handle this
    // is. Both calls take the 2D texture before the 1D, the reverse of setTextureLights.
    if (target->getType() == XRES_OBJECT) {
        q->O3d()->DrawDynamicLight(target->getQuendaHandle(), &sphere_, texture2D_, texture1D_, 0, 3);
    } else if (target->getType() == XRES_OCTREE) {
        q->OctreeAABB()->DrawDynamicLight(target->getQuendaHandle(), &sphere_, texture2D_, texture1D_);
    }
}

void XLightResource::saveXML(std::ostream& os) {
    writeOpen(os, "Light");
    writeText(os, "Name", getName());
    writeText(os, "Texture2D", texture2DName_);
    writeText(os, "Texture1D", texture1DName_);
    os << "\t\t<Sphere>\n" << std::flush;
    os << "\t\t\t<Position>" << sphere_.center.x << ',' << sphere_.center.y << ',' << sphere_.center.z
       << "</Position>\n"
       << std::flush;
    os << "\t\t\t<Radius>" << sphere_.radius << "</Radius>\n" << std::flush;
    os << "\t\t</Sphere>\n" << std::flush;
    writeClose(os, "Light");
}

void XLightResource::loadXMLNode(XmlNode* node, const std::string&) {
    setName(node->findElement("Name"));
    // The textures must be findable by now, or their names are dropped and a later save writes
    // them empty.
    setTextureLights(node->findElement("Texture1D"), node->findElement("Texture2D"));
    XmlNode* sphere = node->findNode("Sphere");
    // Without a Sphere element the position and radius keep their earlier values, 0 for a new
    // light.
    if (!sphere) return;
    const XConstantsManagerClass& constants = XConstantsManager::Instance();
    const ixVector3 position = constants.getFloat3(sphere->findElement("Position"));
    setLightPos(&position);
    sphere_.radius = constants.getFloat(sphere->findElement("Radius"));
}
