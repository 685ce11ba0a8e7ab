/*
 * Gives resources their shared services: renaming, looking up others by name and checking a file
 * before it is loaded. Messages are built from the type and name, so a subclass's loadXMLNode
 * should call setName before findResource or insideShow.
 */
#include "resources/XResource.h"

#include <cstdio>

#include "quenda/Quenda.h"
#include "quenda/Report.h"
#include "resources/XResourceManagerClass.h"
#include "script/XScriptContext.h"

// The old name goes along with the new one because the registry finds resources by name; registry_
// is null for a resource that no registry holds.
void XResource::setName(const std::string& name) { renameInRegistry(name_, name, registry_, this); }

XResource* XResource::findResource(const char* element, const std::string& name) {
    XResource* found = XResourceManager::Instance().getXResource(name);
    // An empty name, or one for which XScriptContext::unmade returns true, gives null without a
    // message.
    if (!found && !name.empty() && !XScriptContext::unmade(name)) {
        quenda::reportf("SCRIPT", "%s \"%s\": the %s \"%s\" names no resource", getTypeString().c_str(),
                        getName().c_str(), element, name.c_str());
    }
    return found;
}

bool XResource::insideShow(const std::string& path, const std::string& fileName) {
    if (fileName.empty()) {
        XScriptContext::missing(
            XScriptContext::current(), "FileName",
            getTypeString() + " \"" + getName() + "\": it names no file (<FileName>); nothing is loaded");
        return false;
    }
    const CXXfs* files = getQuenda() ? getQuenda()->Xfs() : nullptr;
    if (!files || files->Inside(path.c_str())) return true;
    quenda::reportf("SCRIPT", "%s \"%s\": the FileName \"%s\" lies outside the show's folder \"%s\"; it is not read",
                    getTypeString().c_str(), getName().c_str(), fileName.c_str(), files->Root().c_str());
    return false;
}
