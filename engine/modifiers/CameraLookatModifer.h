#pragma once

#include "modifiers/BaseModifier.h"

// Animates the point the camera looks at; the interpolator holds the ends.
class CameraLookatModifer : public BaseModifier {
public:
    CameraLookatModifer() : BaseModifier(MODIF_CAMERA_LOOKAT, PRE_MODIFIER) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;
};
