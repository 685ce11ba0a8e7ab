#pragma once

#include "quenda/Points.h"
#include "resources/XResource.h"
#include "values/ixVector.h"

// A cloud of textured points, one engine point per particle, all starting
// at the source.
class XPartSystemResource : public XResource {
public:
    // More particles than this are refused: a typo must not take gigabytes.
    static constexpr uint32_t kMaxParticles = 1000000;

    XPartSystemResource() : XResource(XRES_PARTICLESYSTEM) {}

    std::string getTypeString() override { return "PARTICLESYSTEM"; }
    void draw() override;
    void unLoadResource() override;
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    // The stored vectors change; particles already made stay where they are.
    void setPosSource(ixVector3 v) { posSource_ = v; }
    void setDirection(ixVector3 v) { direction_ = v; }
    void setGravity(ixVector3 v) { gravity_ = v; }

    uint32_t getNumberOfParticles() const { return nPart_; }
    const POINTSTRUCT* getParticles() const { return particles_; }

private:
    void releaseParticles();

    uint32_t texture1_ = 0;
    uint32_t texture2_ = 0;
    uint32_t nPart_ = 100;
    uint32_t tamMax_ = 10;
    uint32_t tamMin_ = 2;
    ixVector3 posSource_{0, 0, 0};
    ixVector3 direction_{0, 1, 0};
    uint32_t life_ = 10;
    uint32_t tAlpha_ = 10;
    ixVector3 gravity_{0, 0, 0};
    POINTSTRUCT* particles_ = nullptr;  // engine memory, nPart_ records
    std::string texture1Name_;
    std::string texture2Name_;
};
