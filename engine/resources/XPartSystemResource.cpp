/*
 * Makes a block of point records in engine memory from a script element and draws them one by one.
 * loadXMLNode reads the counts and vectors, resolves the two textures to handles, allocates nPart_
 * records and sets them all to the same starting state. particles_ and nPart_ belong together: the
 * count gives the size for freeing and the bound for drawing, so it must not change while a block
 * is held.
 */
#include "resources/XPartSystemResource.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "quenda/Quenda.h"
#include "quenda/Report.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"
#include "values/XConstantsManagerClass.h"

namespace {
const bool registered =
    ResourceFactory::Instance().Register("ParticleSystem", createProduct<XResource, XPartSystemResource>);

// A count read as a float and cut toward zero; false for a value that is
// negative, not a number or beyond 32 bits.
bool toCount(float value, uint32_t* count) {
    // The cut comes before the range test, so 2.9 gives 2, and -0.5 becomes -0 and is accepted as
    // 0, while -1 is refused.
    const double whole = std::trunc(static_cast<double>(value));
    // Written as a negated comparison because NaN fails every comparison and so is refused here.
    // The limit is compared as a double, since a float cannot hold 4294967295 exactly and would
    // round it up to 4294967296, letting a value through that overflows the cast.
    if (!(whole >= 0.0) || whole > 4294967295.0) return false;
    *count = static_cast<uint32_t>(whole);
    return true;
}

std::string triple(const ixVector3& v) {
    std::ostringstream os;
    os << v.x << ',' << v.y << ',' << v.z;
    return os.str();
}
}  // namespace

void XPartSystemResource::releaseParticles() {
    if (!particles_) return;
    // FreeMem is told the size of the block, which is worked out again from nPart_ and so must
    // match the count used in GetMem.
    getQuenda()->Mem()->FreeMem(particles_, static_cast<size_t>(nPart_) * sizeof(POINTSTRUCT));
    particles_ = nullptr;
}

void XPartSystemResource::unLoadResource() { releaseParticles(); }

void XPartSystemResource::draw() {
    // After an unload nPart_ still holds the old count, so the pointer and not the count tells
    // whether there is anything to draw.
    if (!particles_) return;
    CXH3d* h3d = getQuenda()->H3d();
    for (uint32_t i = 0; i < nPart_; ++i) h3d->DrawPoint(&particles_[i]);
}

void XPartSystemResource::loadXMLNode(XmlNode* node, const std::string&) {
    setName(node->findElement("Name"));
    texture1Name_ = node->findElement("Texture1");
    texture2Name_ = node->findElement("Texture2");
    const XConstantsManagerClass& constants = XConstantsManager::Instance();
    auto count = [&](const char* element, uint32_t fallback) {
        uint32_t value = fallback;
        const float read = constants.getFloat(node->findElement(element));
        if (!toCount(read, &value)) {
            quenda::reportf("SCRIPT", "ParticleSystem \"%s\": %s %g is no count; 0 is taken", getName().c_str(),
                            element, read);
            value = 0;
        }
        return value;
    };
    // Must come before nPart_ is read anew, because the old block is freed with the old count. On
    // a first load there is no block and this does nothing.
    releaseParticles();
    nPart_ = count("NPart", 0);
    tamMax_ = count("TamMax", 0);
    tamMin_ = count("TamMin", 0);
    posSource_ = constants.getFloat3(node->findElement("PosSource"));
    direction_ = constants.getFloat3(node->findElement("Direction"));
    gravity_ = constants.getFloat3(node->findElement("Gravity"));
    life_ = count("Life", 0);
    tAlpha_ = count("TAlpha", 0);
    XResource* first = findResource("Texture1", texture1Name_);
    XResource* second = findResource("Texture2", texture2Name_);
    texture1_ = first ? first->getQuendaHandle() : 0;
    texture2_ = second ? second->getQuendaHandle() : 0;
    // A name that found no resource is dropped, so saveXML writes an empty texture name instead of
    // repeating the dead reference.
    if (!first) texture1Name_.clear();
    if (!second) texture2Name_.clear();
    // Checked before the byte size is worked out: 1000000 particles are still made, 1000001 give
    // none, and NPart is then saved as 0.
    if (nPart_ > kMaxParticles) {
        quenda::reportf("SCRIPT", "ParticleSystem \"%s\": %u particles are more than %u; it keeps none",
                        getName().c_str(), nPart_, kMaxParticles);
        nPart_ = 0;
    }
    const size_t bytes = static_cast<size_t>(nPart_) * sizeof(POINTSTRUCT);
    particles_ = static_cast<POINTSTRUCT*>(getQuenda()->Mem()->GetMem(bytes));
    // Keeps the count in step with the pointer when no memory was given, so the loop below does
    // not write through null.
    if (!particles_) nPart_ = 0;
    for (uint32_t i = 0; i < nPart_; ++i) {
        POINTSTRUCT& p = particles_[i];
        p.position = Vector3{posSource_.x, posSource_.y, posSource_.z};
        p.color = 0;
        p.size = 1.0f;
        p.texture = texture1_;
        p.blend = 1;
        p.visible = 1;
    }
}

void XPartSystemResource::saveXML(std::ostream& os) {
    writeOpen(os, "ParticleSystem");
    writeText(os, "Name", getName());
    writeText(os, "Texture1", texture1Name_);
    writeText(os, "Texture2", texture2Name_);
    writeField(os, "NPart", nPart_);
    writeField(os, "TamMax", tamMax_);
    writeField(os, "TamMin", tamMin_);
    writeField(os, "PosSource", triple(posSource_));
    writeField(os, "Direction", triple(direction_));
    writeField(os, "Gravity", triple(gravity_));
    writeField(os, "Life", life_);
    writeField(os, "TAlpha", tAlpha_);
    writeClose(os, "ParticleSystem");
}
