#include "timeline/XEffectManagerClass.h"

#include <ostream>

void XEffectManagerClass::addEffect(XEffect* effect) {
    if (effect) effects_.push_back(effect);
}

XEffect* XEffectManagerClass::addEffect(const char* name, XResource* resource) {
    XEffect* effect = new XEffect;
    effect->setName(name);
    effect->setResource(resource);
    effects_.push_back(effect);
    return effect;
}

XEffect* XEffectManagerClass::getEffect(const std::string& name) const {
    for (XEffect* e : effects_) {
        if (e->getName() == name) return e;
    }
    return nullptr;
}

XEffect* XEffectManagerClass::getEffect(unsigned int index) const {
    return index < effects_.size() ? effects_[index] : nullptr;
}

void XEffectManagerClass::deleteEffect(const std::string& name) {
    for (auto it = effects_.begin(); it != effects_.end(); ++it) {
        if ((*it)->getName() == name) {
            delete *it;
            effects_.erase(it);
            return;
        }
    }
}

void XEffectManagerClass::freeEfects() {
    for (XEffect* e : effects_) delete e;
    effects_.clear();
}

void XEffectManagerClass::saveXML(std::ostream& os) const {
    os << "<Effects>\n" << std::flush;
    for (const XEffect* e : effects_) e->saveXML(os);
    os << "</Effects>\n" << std::flush;
}
