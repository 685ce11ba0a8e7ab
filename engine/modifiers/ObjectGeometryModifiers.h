// The modifiers that change the geometry an object shows: copies in
// patterns, faces flying apart, vertices pulled toward an attractor. On a
// resource that is not an object they do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modifiers/RangeModifier.h"
#include "quenda/Mesh.h"

class CQuenda;
class XAtractorResource;
class XObjectResource;

// Draws extra copies of the object in a grid, along the axes or on rings,
// with a spacing that grows from 0 to MatrixDistance.
class ObjectCloneModifier : public BaseModifier {
public:
    enum CloneType : int32_t {
        NO_CLONE = 0,
        MATRIX3D_TYPE = 1,
        STAR_TYPE = 2,
        CIRCLE_TYPE = 3,
    };
    // A ring draws at most this many copies.
    static constexpr int kMaxRingCopies = 4096;

    ObjectCloneModifier() : BaseModifier(MODIF_CLONE, PRE_MODIFIER) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;
    CloneType getCloneTypeValue() const { return cloneType_; }

protected:
    static CloneType getCloneType(const std::string& text);

private:
    void drawRing(XObjectResource& object, float count, float radius, int plane);

    ixVector3 matrixNumber_{0, 0, 0};
    ixVector3 matrixDistance_{0, 0, 0};
    ixVector3 posStart_{0, 0, 0};
    CloneType cloneType_ = MATRIX3D_TYPE;
    std::string cloneTypeText_;
};

// Makes the object burst: every face flies from its place to a random point
// on a shell of radius Dispersion. Works on the object's clone, which it
// first rebuilds so that every face has vertices of its own.
class ObjectXplodeModifier : public BaseModifier {
public:
    ObjectXplodeModifier() : BaseModifier(MODIF_XPLODE, PRE_MODIFIER) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;

    bool isPrepared() const { return prepared_; }
    const std::vector<OVertex>& getTargets() const { return target_; }

private:
    // Rebuilds the clone with unshared vertices and picks the targets.
    void init(XObjectResource& object);
    void doPreProcess(XObjectResource& object);
    static void Vector3Interpolate(const OVertex* a, const OVertex* b, float f, OVertex* out);

    float dispersion_ = 0.0f;
    std::vector<OVertex> start_;
    std::vector<OVertex> target_;
    const CQuenda* engine_ = nullptr;
    uint32_t object_ = 0;
    uint32_t clone_ = 0;
    bool prepared_ = false;
};

// Pulls the vertices of the object's clone toward an attractor resource, a
// little further every frame; the strength runs from ValueStart to ValueEnd.
class VertexObjectAtractorModifier : public RangeModifier<float> {
public:
    VertexObjectAtractorModifier()
        : RangeModifier(MODIF_VERTEX_ATRACTOR, PRE_MODIFIER, "LinkVertexObjToAtractor") {}
    void ModifyResource(XResource* resource, float t) override;
    // Moves the position p with normal n by the attraction of strength s.
    void calculateNewPosition(OVertex* p, const OVertex* n, float s) const;
    void setAtractor(XAtractorResource* attractor) { attractor_ = attractor; }

protected:
    void readSettings(XmlNode* node) override;
    void writeLeading(ModifierXml::Writer& w) override;

private:
    const CQuenda* engine_ = nullptr;
    XAtractorResource* attractor_ = nullptr;
    uint32_t object_ = 0;
};
