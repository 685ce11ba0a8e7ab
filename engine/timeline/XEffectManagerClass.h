#pragma once

#include <loki/Singleton.h>

#include <iosfwd>
#include <string>
#include <vector>

#include "core/FirstByName.h"
#include "timeline/XEffect.h"

// The effects of the process, in the order they were added; it owns them.
// Lookups by name return the first match, through an index.
class XEffectManagerClass {
public:
    XEffectManagerClass() = default;
    virtual ~XEffectManagerClass() { freeEfects(); }
    XEffectManagerClass(const XEffectManagerClass&) = delete;
    XEffectManagerClass& operator=(const XEffectManagerClass&) = delete;

    std::vector<XEffect*>* getEffectVector() { return &effects_; }
    void addEffect(XEffect* effect);
    // Room for `count` more items, the script's section being that long.
    void reserve(size_t count) {
        effects_.reserve(effects_.size() + count);
        names_.reserve(effects_.size() + count);
    }
    XEffect* addEffect(const char* name, XResource* resource);
    // The first effect of that name, or null.
    XEffect* getEffect(const std::string& name) const;
    XEffect* getEffect(unsigned int index) const;
    void deleteEffect(const std::string& name);
    void freeEfects();

    void saveXML(std::ostream& os) const;

    // What an item tells its registry when it is given a new name.
    void renamed(XEffect* effect, const std::string& from) { names_.renamed(effect, from, effects_); }

private:
    std::vector<XEffect*> effects_;
    FirstByName<XEffect> names_;
};

using XEffectManager = Loki::SingletonHolder<XEffectManagerClass>;
