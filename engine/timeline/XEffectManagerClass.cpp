/*
 * Keeps the effects in a vector with a name index beside it, which has to be told of each
 * addition, removal and rename. A deleted effect leaves the vector first, then the index, and is
 * freed last because the index is still handed its pointer.
 */
#include "timeline/XEffectManagerClass.h"

#include <algorithm>
#include <ostream>

void XEffectManagerClass::addEffect(XEffect* effect) {
    if (!effect) return;
    effects_.push_back(effect);
    effect->registry_ = this;
    names_.added(effect, effects_);
}

XEffect* XEffectManagerClass::addEffect(const char* name, XResource* resource) {
    XEffect* effect = new XEffect;
    // Named while it has no registry yet; the name reaches the index once, through addEffect
    // below.
    effect->setName(name);
    effect->setResource(resource);
    addEffect(effect);
    return effect;
}

XEffect* XEffectManagerClass::getEffect(const std::string& name) const { return names_.find(name, effects_); }

XEffect* XEffectManagerClass::getEffect(unsigned int index) const {
    return index < effects_.size() ? effects_[index] : nullptr;
}

void XEffectManagerClass::deleteEffect(const std::string& name) {
    XEffect* effect = getEffect(name);
    if (!effect) return;
    effects_.erase(std::find(effects_.begin(), effects_.end(), effect));
    names_.removed(effect, name, effects_);
    delete effect;
}

void XEffectManagerClass::freeEfects() {
    for (XEffect* e : effects_) delete e;
    effects_.clear();
    names_.invalidate();
}

void XEffectManagerClass::saveXML(std::ostream& os) const {
    os << "<Effects>\n" << std::flush;
    for (const XEffect* e : effects_) e->saveXML(os);
    os << "</Effects>\n" << std::flush;
}
