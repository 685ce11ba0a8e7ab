#include "resources/XResource.h"

#include <cstdio>

#include "quenda/Report.h"
#include "resources/XResourceManagerClass.h"

XResource* XResource::findResource(const char* element, const std::string& name) {
    XResource* found = XResourceManager::Instance().getXResource(name);
    if (!found && !name.empty()) {
        quenda::reportf("SCRIPT", "%s \"%s\": the %s \"%s\" names no resource", getTypeString().c_str(),
                        getName().c_str(), element, name.c_str());
    }
    return found;
}
