// The modifiers whose animated value runs from a start to an end setting.
#pragma once

#include <cstdint>

#include "modifiers/BaseModifier.h"
#include "modifiers/ModifierXml.h"
#include "values/ixVector.h"

// How a value kind is read, written and interpolated: floats as ValueStart
// and ValueEnd, pairs and triples as PosStart and PosEnd.
template <class V>
struct RangeKind;

template <>
struct RangeKind<float> {
    static constexpr const char* kStart = "ValueStart";
    static constexpr const char* kEnd = "ValueEnd";
    static constexpr XInterpType kType = XINTERP_FLOAT;
    static float read(const XmlNode* node, const char* e) { return ModifierXml::readFloat(node, e); }
    static void write(ModifierXml::Writer& w, const char* e, float v) { w.value(e, v); }
};

template <>
struct RangeKind<ixVector2> {
    static constexpr const char* kStart = "PosStart";
    static constexpr const char* kEnd = "PosEnd";
    static constexpr XInterpType kType = XINTERP_FLOAT2;
    static ixVector2 read(const XmlNode* node, const char* e) { return ModifierXml::readPair(node, e); }
    static void write(ModifierXml::Writer& w, const char* e, const ixVector2& v) { w.pair(e, v); }
};

template <>
struct RangeKind<ixVector3> {
    static constexpr const char* kStart = "PosStart";
    static constexpr const char* kEnd = "PosEnd";
    static constexpr XInterpType kType = XINTERP_FLOAT3;
    static ixVector3 read(const XmlNode* node, const char* e) { return ModifierXml::readTriple(node, e); }
    static void write(ModifierXml::Writer& w, const char* e, const ixVector3& v) { w.triple(e, v); }
};

// Reads the start and end settings and the curve, and writes them back in
// the order: leading settings, start, end, trailing settings, curve.
template <class V>
class RangeModifier : public BaseModifier {
public:
    void loadXMLNode(XmlNode* node) override {
        readSettings(node);
        start_ = RangeKind<V>::read(node, RangeKind<V>::kStart);
        end_ = RangeKind<V>::read(node, RangeKind<V>::kEnd);
        rebuildInterpolator(RangeKind<V>::kType, start_, end_, ModifierXml::readCurve(node));
    }
    void saveXML(std::ostream& os) override {
        ModifierXml::Writer w(os, key_);
        writeLeading(w);
        RangeKind<V>::write(w, RangeKind<V>::kStart, start_);
        RangeKind<V>::write(w, RangeKind<V>::kEnd, end_);
        writeTrailing(w);
        w.curve(getInterpolator());
    }

protected:
    RangeModifier(ModifType type, ApplyModeType mode, const char* key) : BaseModifier(type, mode), key_(key) {}

    V valueAt(float t) const {
        V v{};
        getInterpolator()->getValue(t, &v);
        return v;
    }
    // Settings of the class besides the range and the curve.
    virtual void readSettings(XmlNode*) {}
    virtual void writeLeading(ModifierXml::Writer&) {}
    virtual void writeTrailing(ModifierXml::Writer&) {}

private:
    const char* key_;
    V start_{};
    V end_{};
};

// A path resource named by a Path element: its handle for the engine, the
// resource itself for writing the name back.
struct PathSetting {
    XResource* resource = nullptr;
    uint32_t handle = 0;
    void read(const XmlNode* node) {
        resource = ModifierXml::readResource(node, "Path");
        handle = ModifierXml::handleOf(resource);
    }
    void write(ModifierXml::Writer& w) const { w.resource("Path", resource); }
};
