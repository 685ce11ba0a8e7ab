#pragma once

#include <loki/Singleton.h>

#include <iosfwd>
#include <string>
#include <vector>

#include "timeline/XEffect.h"

// The effects of the process, in the order they were added; it owns them.
class XEffectManagerClass {
public:
    XEffectManagerClass() = default;
    virtual ~XEffectManagerClass() { freeEfects(); }
    XEffectManagerClass(const XEffectManagerClass&) = delete;
    XEffectManagerClass& operator=(const XEffectManagerClass&) = delete;

    std::vector<XEffect*>* getEffectVector() { return &effects_; }
    void addEffect(XEffect* effect);
    XEffect* addEffect(const char* name, XResource* resource);
    // The first effect of that name, or null.
    XEffect* getEffect(const std::string& name) const;
    XEffect* getEffect(unsigned int index) const;
    void deleteEffect(const std::string& name);
    void freeEfects();

    void saveXML(std::ostream& os) const;

private:
    std::vector<XEffect*> effects_;
};

using XEffectManager = Loki::SingletonHolder<XEffectManagerClass>;
