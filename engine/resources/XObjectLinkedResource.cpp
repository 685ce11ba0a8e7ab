/*
 * Builds a resource on top of an object resource that the script refers to by name. loadXMLNode
 * looks the object up, then linkAndLoad keeps its pointer and handle and gives the handle, with
 * the full path, to the subclass's build. The object must already be in the registry when this
 * element is read.
 */
#include "resources/XObjectLinkedResource.h"

#include <cstdio>

#include "quenda/Report.h"
#include "resources/XObjectResource.h"
#include "script/XmlNode.h"

void XObjectLinkedResource::linkAndLoad(const std::string& fileName, XObjectResource* object) {
    object_ = object;
    objectHandle_ = object ? object->getQuendaHandle() : 0;
    if (object_) handle_ = build(objectHandle_, fileName);
}

void XObjectLinkedResource::loadXMLNode(XmlNode* node, const std::string& basePath) {
    setName(node->findElement("Name"));
    const std::string objectName = node->findElement("Object");
    XResource* named = findResource("Object", objectName);
    XObjectResource* object = dynamic_cast<XObjectResource*>(named);
    // findResource has already reported a name that matches nothing, so this covers only a
    // resource of another kind.
    if (named && !object) {
        quenda::reportf("SCRIPT", "%s \"%s\": the Object \"%s\" is no object", getTypeString().c_str(),
                        getName().c_str(), objectName.c_str());
    }
    fileName_ = node->findElement("FileName");
    linkAndLoad(basePath + fileName_, object);
}

void XObjectLinkedResource::saveXML(std::ostream& os) {
    writeOpen(os, key_);
    writeText(os, "Name", getName());
    writeText(os, "FileName", fileName_);
    // By the object kept at load: engine handles of other kinds may share
    // the object's number.
    writeText(os, "Object", object_ ? object_->getName() : std::string());
    writeClose(os, key_);
}
