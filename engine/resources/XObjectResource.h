#pragma once

#include "quenda/Types.h"
#include "resources/XResource.h"

// A 3D object loaded from a file, drawn every frame solid or as a wire
// frame. Geometry modifiers can ask for a private copy (the clone) that they
// deform for a while; the loaded object keeps its shape.
class XObjectResource : public XResource {
public:
    XObjectResource() : XResource(XRES_OBJECT) {}

    std::string getTypeString() override { return "OBJECT"; }
    void draw() override;
    void unLoadResource() override;
    // The clone while isClone is set, else the loaded object.
    uint32_t getQuendaHandle() override { return isClone_ ? clone_ : object_; }
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;
    // Destroys the clone: the next one is a fresh copy of the loaded object.
    void resetResource() override;

    void LoadObject(const std::string& fileName);
    void setPosition(const Vector3& position);
    void setPosition(float x, float y, float z);
    void setRotation(const Vector3& angles);
    void setRotation(float x, float y, float z);
    const Vector3& getPosition() const { return position_; }
    const Vector3& getRotation() const { return rotation_; }
    // wire, noDraw and isClone hold for the next draw only; flat stays.
    void setWire(bool on) { wire_ = on; }
    void setNoDraw(bool on) { noDraw_ = on; }
    void setFlat(bool on) { flat_ = on; }
    void setIsClone(bool on);

    bool isWire() const { return wire_; }
    bool isFlat() const { return flat_; }
    uint32_t getObjectHandle() const { return object_; }
    uint32_t getCloneHandle() const { return clone_; }

private:
    uint32_t object_ = 0;
    uint32_t clone_ = 0;
    bool wire_ = false;
    bool noDraw_ = false;
    bool isClone_ = false;
    bool flat_ = false;
    std::string fileName_;
    Vector3 position_{0, 0, 0};
    Vector3 rotation_{0, 0, 0};
};
