#include "resources/XResource.h"

#include <cstdio>

#include "resources/XResourceManagerClass.h"

void XResource::setName(const std::string& name) { renameInRegistry(name_, name, registry_, this); }

XResource* XResource::findResource(const char* element, const std::string& name) {
    XResource* found = XResourceManager::Instance().getXResource(name);
    if (!found && !name.empty()) {
        std::fprintf(stderr, "SCRIPT: %s \"%s\": the %s \"%s\" names no resource\n", getTypeString().c_str(),
                     getName().c_str(), element, name.c_str());
    }
    return found;
}
