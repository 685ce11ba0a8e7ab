/*
 * Declares the modifier that moves the camera between two points.
 */
#pragma once

#include "modifiers/BaseModifier.h"

// Animates the camera's position.
class CameraPosModifier : public BaseModifier {
public:
    CameraPosModifier() : BaseModifier(MODIF_CAMERA_POSITION, PRE_MODIFIER) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;

private:
    // Set by loadXMLNode(); until then saveXML() writes zeros.
    ixVector3 posStart_{0, 0, 0};
    ixVector3 posEnd_{0, 0, 0};
};
