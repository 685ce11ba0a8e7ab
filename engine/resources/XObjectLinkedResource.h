#pragma once

#include "resources/XResource.h"

class XObjectResource;

// A resource built for an object resource named in the script: an octree
// or a material set. Both keep the object's handle at load time.
class XObjectLinkedResource : public XResource {
public:
    uint32_t getQuendaHandle() override { return handle_; }
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    uint32_t getObjectHandle() const { return objectHandle_; }
    XObjectResource* getObjectResource() const { return object_; }

protected:
    XObjectLinkedResource(ResourceType type, const char* key) : XResource(type), key_(key) {}
    // Stores the object and builds on it; nothing is built without one.
    void linkAndLoad(const std::string& fileName, XObjectResource* object);
    virtual uint32_t build(uint32_t objectHandle, const std::string& fileName) = 0;

    uint32_t handle_ = 0;

private:
    const char* key_;
    uint32_t objectHandle_ = 0;
    XObjectResource* object_ = nullptr;
    std::string fileName_;
};
