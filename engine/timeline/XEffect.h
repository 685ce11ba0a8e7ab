#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class BaseModifier;
class XEffectManagerClass;
class XResource;

// A resource and the modifiers that animate it. The effect owns its
// modifiers; the resource belongs to the resource registry.
class XEffect {
public:
    XEffect() = default;
    ~XEffect();
    XEffect(const XEffect&) = delete;
    XEffect& operator=(const XEffect&) = delete;

    const std::string& getName() const { return name_; }
    // A registered effect tells its registry, whose lookups go by name.
    void setName(const char* name);
    XResource* getResource() const { return resource_; }
    void setResource(XResource* resource) { resource_ = resource; }
    std::vector<BaseModifier*>* getModifiersVector() { return &modifiers_; }
    std::vector<BaseModifier*>* getPostModifiersVector() { return &postModifiers_; }

    // Files the modifier by its apply mode and takes ownership.
    void addModifier(BaseModifier* modifier);
    // Counts the modifiers, then the post-modifiers; null out of range.
    BaseModifier* getModifier(int index) const;
    void deleteModifier(BaseModifier* modifier);
    void freeModifiers();

    // Resets the resource in the first 0.1 s, runs the pre-modifiers, draws
    // the resource and runs the post-modifiers, all with the same progress.
    // An effect without a resource draws nothing.
    void draw(float localTime, float length);

    void saveXML(std::ostream& os) const;

    // For editing tools: a modifier of the given key from an XML fragment,
    // filed in the effect; null when the fragment does not parse or holds
    // no element of that name.
    BaseModifier* addModifierFromXml(const char* type, const char* xml);
    // Reads the modifier at `index` again from the fragment; nothing happens
    // for an index without a modifier or a fragment without the element.
    void modifyModifierFromXml(int index, const char* type, const char* xml);

private:
    friend class XEffectManagerClass;

    std::string name_;
    XEffectManagerClass* registry_ = nullptr;  // the registry that holds it
    XResource* resource_ = nullptr;
    std::vector<BaseModifier*> modifiers_;
    std::vector<BaseModifier*> postModifiers_;
};
