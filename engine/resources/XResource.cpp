#include "resources/XResource.h"

#include <cstdio>

#include "quenda/Quenda.h"
#include "resources/XResourceManagerClass.h"

XResource* XResource::findResource(const char* element, const std::string& name) {
    XResource* found = XResourceManager::Instance().getXResource(name);
    if (!found && !name.empty()) {
        std::fprintf(stderr, "SCRIPT: %s \"%s\": the %s \"%s\" names no resource\n", getTypeString().c_str(),
                     getName().c_str(), element, name.c_str());
    }
    return found;
}

bool XResource::insideShow(const std::string& path, const std::string& fileName) {
    const CXXfs* files = getQuenda() ? getQuenda()->Xfs() : nullptr;
    if (!files || files->Inside(path.c_str())) return true;
    std::fprintf(stderr, "SCRIPT: %s \"%s\": the FileName \"%s\" lies outside the show's folder \"%s\"; it is not read\n",
                 getTypeString().c_str(), getName().c_str(), fileName.c_str(), files->Root().c_str());
    return false;
}
