#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "script/XUtil.h"

class CQuenda;
class XResourceManagerClass;
class XmlNode;

// The kinds of resource; the numbers are compared across the program.
enum ResourceType : int32_t {
    XRES_NONE = 0,
    XRES_TEXTURE = 1,
    XRES_OBJECT = 2,
    XRES_OCTREE = 3,
    XRES_PATH = 4,
    XRES_MATERIAL = 5,
    XRES_RENDERTEXTURE = 6,
    XRES_CAMERA = 7,
    XRES_PLANE2D = 8,
    XRES_SYSTEM = 9,
    XRES_SOUNDTRACK = 10,
    XRES_LIGHT = 11,
    XRES_LOADINGTEXTURE = 12,
    XRES_PARTICLESYSTEM = 13,
    XRES_PLANE3D = 14,
    XRES_ATRACTOR = 15,
    XRES_SHADERPLANE = 16,
};

// Anything an effect can draw or drive. Resources are created by the
// resource factory from their script element and owned by the registry.
//
// A resource's destructor releases only its own CPU-side members: engine
// objects are released by unLoadResource, or by the engine when it goes.
class XResource {
public:
    virtual ~XResource() = default;
    XResource(const XResource&) = delete;
    XResource& operator=(const XResource&) = delete;

    virtual std::string getTypeString() = 0;
    virtual void draw() = 0;
    virtual void unLoadResource() = 0;
    virtual uint32_t getQuendaHandle() { return 0; }
    virtual void saveXML(std::ostream& os) = 0;
    virtual void loadXMLNode(XmlNode* node, const std::string& basePath) = 0;
    virtual void resetResource() {}

    ResourceType getType() const { return type_; }
    const std::string& getName() const { return name_; }
    // A registered resource tells its registry, whose lookups go by name.
    void setName(const std::string& name);
    void setQuenda(const CQuenda* quenda) { quenda_ = quenda; }
    const CQuenda* getQuenda() const { return quenda_; }

protected:
    explicit XResource(ResourceType type = XRES_NONE) : type_(type) {}

    // The element's shape: "\t<Key>", one "\t\t<Field>value</Field>" per
    // field, "\t</Key>", each line flushed.
    static void writeOpen(std::ostream& os, const char* key) { os << '\t' << '<' << key << ">\n" << std::flush; }
    static void writeClose(std::ostream& os, const char* key) { os << "\t</" << key << ">\n" << std::flush; }
    template <class V>
    static void writeField(std::ostream& os, const char* field, const V& value) {
        os << "\t\t<" << field << '>' << value << "</" << field << ">\n" << std::flush;
    }
    static void writeText(std::ostream& os, const char* field, const std::string& text) {
        writeField(os, field, XmlText(text));
    }

    // The first resource of that name in the registry. A name that matches
    // none is reported on stderr with the element that holds it; null then.
    XResource* findResource(const char* element, const std::string& name);
    // False, with one line on stderr naming the resource and the file, when
    // `path` (the base path and the FileName) lies outside the show's folder
    // (such a file is never read), or when no file is named at all.
    bool insideShow(const std::string& path, const std::string& fileName);

private:
    friend class XResourceManagerClass;

    ResourceType type_;
    std::string name_;
    XResourceManagerClass* registry_ = nullptr;  // the registry that holds it
    const CQuenda* quenda_ = nullptr;  // not owned
};
