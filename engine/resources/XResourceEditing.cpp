// The registry's operations for editing tools: resources from XML fragments
// and from values.
#include <memory>
#include <sstream>

#include "resources/ResourceFactory.h"
#include "resources/XAABBOCtreeResource.h"
#include "resources/XCameraResource.h"
#include "resources/XGetSystemResource.h"
#include "resources/XLightResource.h"
#include "resources/XLoadingTextureResource.h"
#include "resources/XMaterialResource.h"
#include "resources/XObjectResource.h"
#include "resources/XPathResource.h"
#include "resources/XPlane2DResource.h"
#include "resources/XRenderTextureResource.h"
#include "resources/XResourceManagerClass.h"
#include "resources/XSoundTrackResource.h"
#include "resources/XTextureResource.h"
#include "script/XmlTree.h"

namespace {
// Reads a fragment into the caller's tree and finds the wanted element in it. The tree is passed
// in because the returned node is part of it and can be used only while the tree lives. Null means
// that the text could not be read, had no root or held no such element; a null xml is read as
// empty text.
XmlNode* parse(XmlTree& tree, const char* xml, const char* element) {
    std::stringstream text;
    text << (xml ? xml : "");
    if (!tree.loadXMLFromStream(text) || !tree.getXmlTreeRoot()) return nullptr;
    return tree.getXmlTreeRoot()->findNode(element ? element : "");
}
}  // namespace

// The common start of the load and create methods below: a new T gets its name and the engine,
// then goes to the registry, which owns it from there on. The engine has to be set before the
// caller loads anything, since the resources reach it through getQuenda. The template body stands
// in this source file, so code elsewhere cannot instantiate it for another type.
template <class T>
T* XResourceManagerClass::adopt(const char* name) {
    T* resource = new T;
    resource->setName(name ? name : "");
    resource->setQuenda(quenda_);
    addResource(resource);
    return resource;
}

// Unlike adopt, this fills the resource before it is registered, so the registry receives it with
// the name from its element already set. The kind is chosen by the node's name through the
// factory.
XResource* XResourceManagerClass::createResourceFromXML(const char* element, const char* xml, const char* basePath) {
    XmlTree tree;
    XmlNode* node = parse(tree, xml, element);
    if (!node) return nullptr;
    // Held here until the registry has it, so an exception during loading destroys the half-filled
    // resource.
    std::unique_ptr<XResource> resource(ResourceFactory::Instance().CreateObject(node->getName()));
    resource->setQuenda(quenda_);
    resource->loadXMLNode(node, basePath ? basePath : "");
    addResource(resource.get());
    // The registry is now the owner; without the release the resource would be deleted on return
    // and the registry would keep a dangling pointer.
    return resource.release();
}

// Loads an existing resource again from a fragment, keeping the same instance, so pointers to it
// stay valid. The refusals come before loadXMLNode and leave the resource untouched. The fragment
// should hold the complete element: loadXMLNode reads all its fields anew, Name included, so
// another Name also renames the resource.
XResource* XResourceManagerClass::modifyResourceFromXML(const char* resourceName, const char* element,
                                                        const char* xml, const char* basePath) {
    XmlTree tree;
    XmlNode* node = parse(tree, xml, element);
    // The file a resource was loaded from cannot be changed this way.
    if (!node || tree.getXmlTreeRoot()->findNode("FileName")) return nullptr;
    XResource* resource = getXResource(std::string(resourceName ? resourceName : ""));
    if (!resource) return nullptr;
    resource->loadXMLNode(node, basePath ? basePath : "");
    return resource;
}

// A null file becomes an empty string, here and in the other loaders, because a std::string must
// not be built from a null pointer. The resource is registered before its file is loaded and is
// returned whatever the load gives, so a result here does not prove that the file was read.
XTextureResource* XResourceManagerClass::loadTextureResource(const char* name, const char* file) {
    XTextureResource* r = adopt<XTextureResource>(name);
    r->LoadTexture(file ? file : "");
    return r;
}

XObjectResource* XResourceManagerClass::loadObjectResource(const char* name, const char* file) {
    XObjectResource* r = adopt<XObjectResource>(name);
    r->LoadObject(file ? file : "");
    return r;
}

// The caller hands over the object itself, so no lookup by name takes place as it does when an
// element is loaded; a null object is passed on unchanged.
XAABBOCtreeResource* XResourceManagerClass::loadAABBOCtreeResource(const char* name, const char* file,
                                                                   XObjectResource* object) {
    XAABBOCtreeResource* r = adopt<XAABBOCtreeResource>(name);
    r->LoadAABBOctree(file ? file : "", object);
    return r;
}

XMaterialResource* XResourceManagerClass::loadMaterialResource(const char* name, const char* file,
                                                               XObjectResource* object) {
    XMaterialResource* r = adopt<XMaterialResource>(name);
    r->LoadMaterial(file ? file : "", object);
    return r;
}

XPathResource* XResourceManagerClass::loadPathResource(const char* name, const char* file) {
    XPathResource* r = adopt<XPathResource>(name);
    r->loadPath(file ? file : "");
    return r;
}

XSoundTrackResource* XResourceManagerClass::loadSoundTrackResource(const char* name, const char* file) {
    XSoundTrackResource* r = adopt<XSoundTrackResource>(name);
    r->loadSoundTrack(file ? file : "");
    return r;
}

XRenderTextureResource* XResourceManagerClass::createRenderTextureResource(const char* name, int width, int height) {
    XRenderTextureResource* r = adopt<XRenderTextureResource>(name);
    r->createRenderTexture(width, height);
    return r;
}

XCameraResource* XResourceManagerClass::createCameraResource(const char* name, const ixVector3& position,
                                                             const ixVector3& lookAt, const ixVector3& up,
                                                             float nearPlane, float farPlane, float hFov, float vFov) {
    XCameraResource* r = adopt<XCameraResource>(name);
    r->setCameraParameters(position, lookAt, up, nearPlane, farPlane, hFov, vFov);
    return r;
}

// These are plain numbers, so no constant's name is linked to the sizes and saveXML writes the
// values.
XPlane2DResource* XResourceManagerClass::createPlane2DResource(const char* name, float width, float height, float x,
                                                               float y, float depth) {
    XPlane2DResource* r = adopt<XPlane2DResource>(name);
    r->createPlane2D(width, height, x, y, depth);
    return r;
}

XLightResource* XResourceManagerClass::createLightResource(const char* name, const char* texture1D,
                                                           const char* texture2D, const Sphere3& sphere) {
    XLightResource* r = adopt<XLightResource>(name);
    // The engine's sphere is split up: a centre of (1, 2, 3) with radius 5 becomes a light
    // position of (1, 2, 3) and a separate radius of 5. The centre is copied field by field into
    // the vector type that setLightPos takes.
    const ixVector3 centre{sphere.center.x, sphere.center.y, sphere.center.z};
    r->setLightPos(&centre);
    r->setLightRadius(sphere.radius);
    r->setTextureLights(texture1D ? texture1D : "", texture2D ? texture2D : "");
    return r;
}

// There is no file or size to pass on, so adopt does all the work.
XGetSystemResource* XResourceManagerClass::createSystemResource(const char* name) {
    return adopt<XGetSystemResource>(name);
}

XLoadingTextureResource* XResourceManagerClass::createLoadingTextureResource(const char* name, const char* file,
                                                                             float width, float height, float x,
                                                                             float y) {
    XLoadingTextureResource* r = adopt<XLoadingTextureResource>(name);
    r->LoadTexture(file ? file : "");
    // The caller cannot choose the depth: each plane made here gets 0.1, whereas
    // createPlane2DResource takes it as an argument.
    r->createPlane2D(width, height, x, y, 0.1f);
    return r;
}
