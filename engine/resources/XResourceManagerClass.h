#pragma once

#include <loki/Singleton.h>

#include <iosfwd>
#include <string>
#include <vector>

#include "resources/XResource.h"

// Every resource of the process, in the order it was added; it owns them.
// Lookups by name and by handle return the first match.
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
    XResource* getXResource(unsigned int index) const;
    XResource* getXResource(const std::string& name) const;
    XResource* getXResource(unsigned long handle) const;

    // Releases the resource's engine objects, deletes it and removes it.
    void unLoadResource(unsigned int index);
    void unLoadResource(const std::string& name);
    void unLoadResources();

    void saveXML(std::ostream& os) const;

private:
    std::vector<XResource*> resources_;
    const CQuenda* quenda_ = nullptr;
};

using XResourceManager = Loki::SingletonHolder<XResourceManagerClass>;
