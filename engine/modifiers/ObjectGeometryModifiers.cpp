/*
 * Changes what an object shows at time t: by drawing it again at shifted positions, by sliding its
 * face corners toward random targets, or by pushing its vertices relative to an attractor. A
 * modifier loads its settings from XML, takes its current value from an interpolator and applies
 * it through the resource or its engine handle. Cloning only moves and draws the object, while the
 * other two write straight into the vertex array and then refresh the geometry. The burst computes
 * its positions from a stored start, so it can run backwards; the attractor works on the vertices
 * as the last frame left them, so its effect adds up.
 */
#include "modifiers/ObjectGeometryModifiers.h"

#include <algorithm>
#include <cmath>

#include "modifiers/ModifierFactory.h"
#include "quenda/Quenda.h"
#include "resources/XAtractorResource.h"
#include "resources/XObjectResource.h"
#include "script/XChoice.h"
#include "script/XmlNode.h"

namespace {
ModifierFactory::ObjectType& factory = ModifierFactory::Instance();
// Runs during static initialisation. The chain stops at the first Register that returns false, so
// the types after it would then not be registered.
const bool registered =
    factory.Register("LinkToCloneObject", createProduct<BaseModifier, ObjectCloneModifier>) &&
    factory.Register("LinkToObjXplode", createProduct<BaseModifier, ObjectXplodeModifier>) &&
    factory.Register("LinkVertexObjToAtractor", createProduct<BaseModifier, VertexObjectAtractorModifier>);

// The copies along one axis: from trunc(-N/2) to trunc(N/2); empty for N < 0.
struct IndexRange {
    // N = 3 gives -1..1, but N = 4 gives -2..2, so an even number yields one index more than N.
    // Sizes below 2 leave just index 0.
    explicit IndexRange(float n) : low(truncateToInt(-0.5f * n)), high(truncateToInt(0.5f * n)) {}
    int low, high;
};

// One turn in radians. drawRing compares its running angle with this same value, so the closing
// copy at the full turn is not drawn on top of the first.
const float kTurn = 6.283184f;
}  // namespace

// The match is exact, case included. Any other text gives NO_CLONE, for which ModifyResource draws
// nothing.
ObjectCloneModifier::CloneType ObjectCloneModifier::getCloneType(const std::string& text) {
    if (text == "MATRIX3D_TYPE") return MATRIX3D_TYPE;
    if (text == "STAR_TYPE") return STAR_TYPE;
    if (text == "CIRCLE_TYPE") return CIRCLE_TYPE;
    return NO_CLONE;
}

void ObjectCloneModifier::loadXMLNode(XmlNode* node) {
    matrixNumber_ = ModifierXml::readTriple(node, "MatrixNumber");
    matrixDistance_ = ModifierXml::readTriple(node, "MatrixDistance");
    posStart_ = ModifierXml::readTriple(node, "PosStart");
    cloneTypeText_ = ModifierXml::readText(node, "CloneType");
    cloneType_ = getCloneType(cloneTypeText_);
    XChoice::check(node, "CloneType", cloneTypeText_, "clone arrangement",
                   {"MATRIX3D_TYPE", "STAR_TYPE", "CIRCLE_TYPE"}, "no copies are made");
    // The spacing starts at zero, where grid and star copies coincide with the object, and reaches
    // MatrixDistance at the interpolator's end value.
    rebuildInterpolator(XINTERP_FLOAT3, ixVector3{0, 0, 0}, matrixDistance_, ModifierXml::readCurve(node));
}

// Writes the arrangement as the text that was read, not from the enum, so an unknown name survives
// loading and saving. The closing tag comes from the Writer's destructor.
void ObjectCloneModifier::saveXML(std::ostream& os) {
    ModifierXml::Writer w(os, "LinkToCloneObject");
    w.triple("MatrixNumber", matrixNumber_);
    w.triple("MatrixDistance", matrixDistance_);
    w.triple("PosStart", posStart_);
    w.text("CloneType", cloneTypeText_);
    w.curve(getInterpolator());
}

void ObjectCloneModifier::drawRing(XObjectResource& object, float count, float radius, int plane) {
    float a = 0.0f;
    const float step = kTurn / count;
    for (int copies = 0; copies < kMaxRingCopies; ++copies) {
        const float s = std::sin(a) * radius, c = std::cos(a) * radius;
        if (plane == 0) object.setPosition(s, 0, c);
        if (plane == 1) object.setPosition(s, c, 0);
        if (plane == 2) object.setPosition(0, s, c);
        object.draw();
        // A ring of no steps, or of steps too small to move, has its one copy.
        const float next = a + step;
        // The negated comparisons also end the loop when next is not a number. A count of 0 makes
        // the step infinite and a negative count makes it negative; both stop after the first
        // copy.
        if (!(next > a) || !(next < kTurn)) break;
        a = next;
    }
}

// Places the one engine object at each copy's position and draws it there, then returns it to the
// origin. The interpolated vector v is the spacing per axis, or the ring radii for CIRCLE_TYPE.
void ObjectCloneModifier::ModifyResource(XResource* resource, float t) {
    ixVector3 v{0, 0, 0};
    getInterpolator()->getValue(t, &v);
    auto* object = dynamic_cast<XObjectResource*>(resource);
    if (!object) return;
    const IndexRange xs(matrixNumber_.x), ys(matrixNumber_.y), zs(matrixNumber_.z);
    switch (cloneType_) {
        case MATRIX3D_TYPE:
            for (int i = xs.low; i <= xs.high; ++i) {
                for (int j = ys.low; j <= ys.high; ++j) {
                    for (int k = zs.low; k <= zs.high; ++k) {
                        // Leaves out just the centre cell, where the object itself is left
                        // standing. Counts of 3, 3, 3 therefore draw 27 - 1 = 26 copies.
                        if (i == 0 && j == 0 && k == 0) continue;
                        object->setPosition(i * v.x, j * v.y, k * v.z);
                        object->draw();
                    }
                }
            }
            // The last copy moved the object, so it must go back before anything else draws it.
            object->getQuenda()->O3d()->SetObjectPosition(object->getQuendaHandle(), 0, 0, 0);
            break;
        // One row along each axis, each without its middle: counts of 3, 3, 3 draw 2 + 2 + 2 = 6
        // copies. A count below 2 adds none on its axis.
        case STAR_TYPE:
            for (int i = xs.low; i <= xs.high; ++i) {
                if (i == 0) continue;
                object->setPosition(i * v.x, 0, 0);
                object->draw();
            }
            for (int j = ys.low; j <= ys.high; ++j) {
                if (j == 0) continue;
                object->setPosition(0, j * v.y, 0);
                object->draw();
            }
            for (int k = zs.low; k <= zs.high; ++k) {
                if (k == 0) continue;
                object->setPosition(0, 0, k * v.z);
                object->draw();
            }
            object->setPosition(0, 0, 0);
            break;
        // Unlike the star, a ring with a count of 0 still draws one copy, at angle 0: the first
        // ring would put it at (0, 0, v.x).
        case CIRCLE_TYPE:
            drawRing(*object, matrixNumber_.x, v.x, 0);
            drawRing(*object, matrixNumber_.y, v.y, 1);
            drawRing(*object, matrixNumber_.z, v.z, 2);
            object->setPosition(0, 0, 0);
            break;
        case NO_CLONE: break;
    }
}

void ObjectXplodeModifier::loadXMLNode(XmlNode* node) {
    dispersion_ = ModifierXml::readFloat(node, "Dispersion");
    rebuildInterpolator(XINTERP_FLOAT, 0.0f, dispersion_, ModifierXml::readCurve(node));
    // The targets depend on the dispersion, so the next ModifyResource has to run init again.
    prepared_ = false;
}

void ObjectXplodeModifier::saveXML(std::ostream& os) {
    ModifierXml::Writer w(os, "LinkToObjXplode");
    w.value("Dispersion", dispersion_);
    w.curve(getInterpolator());
}

void ObjectXplodeModifier::Vector3Interpolate(const OVertex* a, const OVertex* b, float f, OVertex* out) {
    out->x = a->x + (b->x - a->x) * f;
    out->y = a->y + (b->y - a->y) * f;
    out->z = a->z + (b->z - a->z) * f;
}

// Gives each face corner a vertex of its own, so that faces can part without dragging their
// neighbours along. Corner k of face f becomes vertex 3f + k, so face 2 uses 6, 7 and 8.
void ObjectXplodeModifier::doPreProcess(XObjectResource& object) {
    CXO3d* o3d = object.getQuenda()->O3d();
    const uint32_t c = object.getQuendaHandle();
    const OVertex* v = o3d->GetVertexPointer(c);
    OFace* faces = o3d->GetFacesPointer(c);
    const uint32_t n = o3d->GetNumberOfFaces(c);
    const uint32_t count = o3d->GetNumberVertex(c);
    std::vector<OVertex> unshared(3 * static_cast<size_t>(n) + 3, OVertex{0, 0, 0});
    for (uint32_t f = 0; f < n; ++f) {
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t from = faces[f].v[k];
            // The old index must be read before the face is rewritten below. An index outside the
            // old array leaves the new vertex at zero.
            if (from < count) unshared[3 * f + k] = v[from];
            faces[f].v[k] = 3 * f + k;
        }
    }
    // Comes after the loop, because v still points into the old vertex array while the corners are
    // being copied.
    o3d->SetVertexArray(c, unshared.data(), static_cast<uint32_t>(unshared.size()));
}

// Captures the state that the per-frame interpolation needs. doPreProcess has to come first: it
// replaces the vertex array and renumbers the faces, so pointers and counts are fetched after it.
void ObjectXplodeModifier::init(XObjectResource& object) {
    engine_ = object.getQuenda();
    doPreProcess(object);
    object_ = clone_ = object.getQuendaHandle();
    CXO3d* o3d = engine_->O3d();
    CXMth* mth = engine_->Mth();
    o3d->SetGeometryMode(object_, 0, 0);
    const OVertex* vertices = o3d->GetVertexPointer(object_);
    const uint32_t m = o3d->GetNumberVertex(object_);
    start_.assign(vertices, vertices + m);
    // Starting from a copy keeps both arrays the same length and lets vertices that no face uses
    // stay put.
    target_ = start_;
    const OFace* faces = o3d->GetFacesPointer(object_);
    const uint32_t n = o3d->GetNumberOfFaces(object_);
    for (uint32_t f = 0; f < n; ++f) {
        // The direction is drawn once per face, so its three corners travel together.
        const uint32_t a = mth->Rnd() % 512u, b = mth->Rnd() % 256u;
        const float dx = mth->GetCosinus(a) * mth->GetCosinus(b) * dispersion_;
        const float dy = mth->GetSinus(a) * mth->GetCosinus(b) * dispersion_;
        const float dz = mth->GetSinus(a) * dispersion_;
        for (uint32_t k = 0; k < 3; ++k) {
            OVertex& t = target_[faces[f].v[k]];
            // Each target is a position about the object's own origin, not an offset from the
            // start. The added 1, 2 or 3 keeps corners up to 2 apart per axis: dx = 5 gives x = 6,
            // 7 or 8. Faces therefore end up small, whatever their first size.
            t.x = dx + static_cast<float>(mth->Rnd() % 3u + 1u);
            t.y = dy + static_cast<float>(mth->Rnd() % 3u + 1u);
            t.z = static_cast<float>(mth->Rnd() % 3u + 1u) - dz;
        }
    }
    prepared_ = true;
}

void ObjectXplodeModifier::ModifyResource(XResource* resource, float t) {
    auto* object = dynamic_cast<XObjectResource*>(resource);
    if (!object) return;
    // Must precede the handle query, so that the comparison and the edits below concern the clone.
    object->setIsClone(true);
    // The clone is made anew after each reset; the new one is prepared again.
    if (!prepared_ || object->getQuendaHandle() != clone_) init(*object);
    float f = 0.0f;
    getInterpolator()->getValue(t, &f);
    CXO3d* o3d = engine_->O3d();
    OVertex* vertices = o3d->GetVertexPointer(object_);
    const OFace* faces = o3d->GetFacesPointer(object_);
    const uint32_t n = o3d->GetNumberOfFaces(object_);
    const size_t count = start_.size();
    if (!vertices || !faces) return;
    for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t v : faces[i].v) {
            // The index check guards start_ and target_, which have equal length. Reading from
            // start_ rather than from the current vertex keeps frames from accumulating.
            if (v < count) Vector3Interpolate(&start_[v], &target_[v], f, &vertices[v]);
        }
    }
    o3d->RefreshGeometry(object_);
}

void VertexObjectAtractorModifier::readSettings(XmlNode* node) {
    // A resource of another type casts to null, and the modifier then does nothing.
    attractor_ = dynamic_cast<XAtractorResource*>(ModifierXml::readResource(node, "Atractor"));
}

void VertexObjectAtractorModifier::writeLeading(ModifierXml::Writer& w) { w.resource("Atractor", attractor_); }

namespace {

// One frame's pull on a vertex: d s DF / m^2 + n s NF / m^3 + (d x n) s RF / m^3,
// with d from the vertex to the attractor and m its length. Products in
// place of the divisions: a factor of 0 adds nothing. A vertex within 1 of
// the attractor, or not a number, stays where it is.
struct Pull {
    float ax, ay, az;       // the attractor
    float pull, push, swirl;  // s times each factor

    // The vertex (px, py, pz) with normal (nx, ny, nz) moved into (ox, oy,
    // oz). No branch and no library call: the loops below run it on several
    // vertices at once.
    void move(float px, float py, float pz, float nx, float ny, float nz, float& ox, float& oy, float& oz) const {
        const float dx = ax - px, dy = ay - py, dz = az - pz;
        const float m2 = dx * dx + dy * dy + dz * dz;
        // Also false when m2 is not a number, which keeps such a vertex where it is.
        const bool moves = m2 > 1.0f;
        // Substituting 1 avoids a division by zero on the attractor itself; the result is then
        // discarded by the selections at the end.
        const float inverse = 1.0f / std::sqrt(moves ? m2 : 1.0f);
        const float inverse2 = inverse * inverse, inverse3 = inverse2 * inverse;
        const float rx = dy * nz - dz * ny, ry = dz * nx - dx * nz, rz = dx * ny - dy * nx;
        const float a = pull * inverse2, b = push * inverse3, c = swirl * inverse3;
        // With the attractor 2 away along x and pull = 2, inverse2 is 0.25 and a is 0.5, so the
        // vertex moves 2 * 0.5 = 1, half the way.
        const float x = px + (dx * a + nx * b + rx * c);
        const float y = py + (dy * a + ny * b + ry * c);
        const float z = pz + (dz * a + nz * b + rz * c);
        ox = moves ? x : px;
        oy = moves ? y : py;
        oz = moves ? z : pz;
    }

    // Input and output may be the same vertex, because move takes its inputs by value.
    void apply(OVertex* p, const OVertex* n) const { move(p->x, p->y, p->z, n->x, n->y, n->z, p->x, p->y, p->z); }

    // Every vertex, a block at a time: the block's coordinates are taken
    // apart into one array each, moved, and put back, because the compiler
    // does not run the cross product on interleaved coordinates in parallel.
    void applyAll(OVertex* __restrict p, const OVertex* __restrict n, uint32_t count) const {
        // The last block may be short: 150 vertices run as 64, 64 and 22. The positions and
        // normals must not overlap, as __restrict promises.
        constexpr uint32_t kBlock = 64;
        float px[kBlock], py[kBlock], pz[kBlock], nx[kBlock], ny[kBlock], nz[kBlock];
        float ox[kBlock], oy[kBlock], oz[kBlock];
        for (uint32_t first = 0; first < count; first += kBlock) {
            const uint32_t size = std::min(kBlock, count - first);
            OVertex* __restrict pb = p + first;
            const OVertex* __restrict nb = n + first;
            for (uint32_t j = 0; j < size; ++j) {
                px[j] = pb[j].x;
                py[j] = pb[j].y;
                pz[j] = pb[j].z;
                nx[j] = nb[j].x;
                ny[j] = nb[j].y;
                nz[j] = nb[j].z;
            }
            for (uint32_t j = 0; j < size; ++j) move(px[j], py[j], pz[j], nx[j], ny[j], nz[j], ox[j], oy[j], oz[j]);
            for (uint32_t j = 0; j < size; ++j) {
                pb[j].x = ox[j];
                pb[j].y = oy[j];
                pb[j].z = oz[j];
            }
        }
    }
};

// Reads the attractor anew on each call, so changes to its position or factors take effect at the
// next frame. A strength of 0 makes the three factors 0.
Pull pullOf(const XAtractorResource& attractor, float s) {
    const ixVector3& a = attractor.getPosition();
    return Pull{a.x, a.y, a.z, s * attractor.getDistanceFactor(), s * attractor.getNormalFactor(),
                s * attractor.getRotationFactor()};
}

}  // namespace

void VertexObjectAtractorModifier::calculateNewPosition(OVertex* p, const OVertex* n, float s) const {
    if (attractor_) pullOf(*attractor_, s).apply(p, n);
}

void VertexObjectAtractorModifier::ModifyResource(XResource* resource, float t) {
    if (!attractor_) return;
    engine_ = attractor_->getQuenda();
    // Cleared first, so that a resource that is not an object cannot reuse the handle of an
    // earlier one.
    object_ = 0;
    auto* object = dynamic_cast<XObjectResource*>(resource);
    if (object) {
        object->setIsClone(true);
        object_ = object->getQuendaHandle();
    }
    const float s = valueAt(t);
    if (!object_) return;
    CXO3d* o3d = engine_->O3d();
    OVertex* p = o3d->GetVertexPointer(object_);
    const OVertex* n = o3d->GetObjectNormalsPointer(object_);
    // Normals are required even when just the plain pull is in use, since move reads them for each
    // vertex.
    if (!p || !n) return;
    const uint32_t count = o3d->GetNumberVertex(object_);
    pullOf(*attractor_, s).applyAll(p, n, count);
    o3d->RefreshGeometry(object_);
}
