/*
 * Keeps the program's resources in a vector that owns them, with a name index beside it that has
 * to hear of each change to the list. A resource gets a pointer back to this registry when it is
 * added, which is how a later rename reaches the index. Release takes two steps: the resource lets
 * go of its engine objects, then it is deleted.
 */
#include "resources/XResourceManagerClass.h"

#include <ostream>

// The resources still held go with the registry at process exit. Only their
// CPU-side members are released: the engine is gone by then.
XResourceManagerClass::~XResourceManagerClass() {
    for (XResource* r : resources_) delete r;
}

void XResourceManagerClass::addResource(XResource* resource) {
    if (!resource) return;
    resources_.push_back(resource);
    resource->registry_ = this;
    // The index is told after the append, so the list it is handed already holds the new resource.
    names_.added(resource, resources_);
}

XResource* XResourceManagerClass::getXResource(unsigned int index) const {
    return index < resources_.size() ? resources_[index] : nullptr;
}

XResource* XResourceManagerClass::getXResource(const std::string& name) const {
    return names_.find(name, resources_);
}

XResource* XResourceManagerClass::getXResource(unsigned long handle) const {
    // Resources without an engine handle answer 0 by default, so a search for 0 finds the first of
    // those.
    for (XResource* r : resources_) {
        if (r->getQuendaHandle() == handle) return r;
    }
    return nullptr;
}

void XResourceManagerClass::unLoadResource(unsigned int index) {
    if (index >= resources_.size()) return;
    XResource* r = resources_[index];
    r->unLoadResource();
    resources_.erase(resources_.begin() + index);
    // Told after the erase but before the delete, because the name is still read from the resource
    // here.
    names_.removed(r, r->getName(), resources_);
    delete r;
}

void XResourceManagerClass::unLoadResource(const std::string& name) {
    // The index stays put after a removal, since the next resource has moved into its place. With
    // the names a, a, b, unloading a removes at 0 twice, then steps on to b.
    for (size_t i = 0; i < resources_.size();) {
        if (resources_[i]->getName() == name) {
            unLoadResource(static_cast<unsigned int>(i));
        } else {
            ++i;
        }
    }
}

XResource* XResourceManagerClass::replaceResource(unsigned int index, XResource* with) {
    if (index >= resources_.size() || !with) return nullptr;
    XResource* old = resources_[index];
    old->registry_ = nullptr;
    resources_[index] = with;
    with->registry_ = this;
    // The old and new resource may have different names, so the whole index is dropped instead of
    // one entry being changed.
    names_.invalidate();
    return old;
}

XResource* XResourceManagerClass::takeResource(unsigned int index) {
    if (index >= resources_.size()) return nullptr;
    XResource* r = resources_[index];
    resources_.erase(resources_.begin() + index);
    names_.removed(r, r->getName(), resources_);
    r->registry_ = nullptr;
    return r;
}

void XResourceManagerClass::unLoadResources() {
    for (XResource* r : resources_) {
        r->unLoadResource();
        delete r;
    }
    resources_.clear();
    names_.invalidate();
}

void XResourceManagerClass::saveXML(std::ostream& os) const {
    os << "<Resources>\n" << std::flush;
    for (XResource* r : resources_) r->saveXML(os);
    os << "</Resources>\n" << std::flush;
}
