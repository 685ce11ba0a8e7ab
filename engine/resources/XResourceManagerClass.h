#pragma once

#include <loki/Singleton.h>

#include <iosfwd>
#include <string>
#include <vector>

#include "core/FirstByName.h"
#include "quenda/Types.h"
#include "resources/XResource.h"
#include "values/ixVector.h"

class XAABBOCtreeResource;
class XCameraResource;
class XGetSystemResource;
class XLightResource;
class XLoadingTextureResource;
class XMaterialResource;
class XObjectResource;
class XPathResource;
class XPlane2DResource;
class XRenderTextureResource;
class XSoundTrackResource;
class XTextureResource;

// Every resource of the process, in the order it was added; it owns them.
// Lookups by name and by handle return the first match; by name through an
// index, so that loading stays linear in the size of the script.
class XResourceManagerClass {
public:
    XResourceManagerClass() = default;
    virtual ~XResourceManagerClass();
    XResourceManagerClass(const XResourceManagerClass&) = delete;
    XResourceManagerClass& operator=(const XResourceManagerClass&) = delete;

    void setQuenda(const CQuenda* quenda) { quenda_ = quenda; }
    const CQuenda* getQuenda() const { return quenda_; }
    int size() const { return static_cast<int>(resources_.size()); }
    std::vector<XResource*>& getListResources() { return resources_; }

    void addResource(XResource* resource);

    // Room for `count` more items, the script's section being that long.

    void reserve(size_t count) {
        resources_.reserve(resources_.size() + count);

        names_.reserve(resources_.size() + count);
    }
    XResource* getXResource(unsigned int index) const;
    XResource* getXResource(const std::string& name) const;
    XResource* getXResource(unsigned long handle) const;

    // Releases the resource's engine objects, deletes it and removes it.
    void unLoadResource(unsigned int index);
    void unLoadResource(const std::string& name);
    void unLoadResources();

    void saveXML(std::ostream& os) const;

    // For editing tools. A resource from an XML fragment: the first element
    // of that name in it, created by the factory; null when the fragment does
    // not parse or holds no such element.
    XResource* createResourceFromXML(const char* element, const char* xml, const char* basePath);
    // Reads the resource of that name again from the fragment. Null (and
    // nothing changed) when the fragment does not parse, holds no such
    // element, names a FileName anywhere, or no resource has the name.
    XResource* modifyResourceFromXML(const char* resourceName, const char* element, const char* xml,
                                     const char* basePath);

    // Resources made from values. File names go to the engine as given.
    XTextureResource* loadTextureResource(const char* name, const char* file);
    XObjectResource* loadObjectResource(const char* name, const char* file);
    XAABBOCtreeResource* loadAABBOCtreeResource(const char* name, const char* file, XObjectResource* object);
    XMaterialResource* loadMaterialResource(const char* name, const char* file, XObjectResource* object);
    XPathResource* loadPathResource(const char* name, const char* file);
    XSoundTrackResource* loadSoundTrackResource(const char* name, const char* file);
    XRenderTextureResource* createRenderTextureResource(const char* name, int width, int height);
    XCameraResource* createCameraResource(const char* name, const ixVector3& position, const ixVector3& lookAt,
                                          const ixVector3& up, float nearPlane, float farPlane, float hFov,
                                          float vFov);
    XPlane2DResource* createPlane2DResource(const char* name, float width, float height, float x, float y,
                                            float depth);
    XLightResource* createLightResource(const char* name, const char* texture1D, const char* texture2D,
                                        const Sphere3& sphere);
    XGetSystemResource* createSystemResource(const char* name);
    XLoadingTextureResource* createLoadingTextureResource(const char* name, const char* file, float width,
                                                          float height, float x, float y);

    // For editing tools that read one resource anew: `with` takes the place
    // of the resource at `index`, which is handed back to the caller (still
    // holding its engine objects: the caller unloads and deletes it once
    // nothing points at it). Null, and nothing changed, out of range.
    XResource* replaceResource(unsigned int index, XResource* with);
    // Takes the resource at `index` out of the list without unloading it.
    XResource* takeResource(unsigned int index);

    // What an item tells its registry when it is given a new name.
    void renamed(XResource* resource, const std::string& from) { names_.renamed(resource, from, resources_); }

private:
    // Names the new resource, gives it the engine and appends it.
    template <class T>
    T* adopt(const char* name);

    std::vector<XResource*> resources_;
    FirstByName<XResource> names_;
    const CQuenda* quenda_ = nullptr;
};

using XResourceManager = Loki::SingletonHolder<XResourceManagerClass>;
