// A resource and modifiers that only record what is done to them, registered
// in the factories of the test programs under "TestResource",
// "TestModifier" and "TestPostModifier".
#pragma once

#include <string>
#include <vector>

#include "modifiers/BaseModifier.h"
#include "resources/XResource.h"

// What happened, in order: "reset:R", "draw:R@local/length", "pre:M@t", "post:M@t".
std::vector<std::string>& recorded();

class RecordingResource : public XResource {
public:
    RecordingResource() : XResource(XRES_NONE) {}
    std::string getTypeString() override { return "TEST"; }
    void draw() override;
    void unLoadResource() override { ++unloads; }
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;
    void resetResource() override;

    std::string value;
    std::string basePath;
    int unloads = 0;
};

class RecordingModifier : public BaseModifier {
public:
    explicit RecordingModifier(ApplyModeType mode = PRE_MODIFIER) : BaseModifier(MODIF_NONE, mode) {}
    void ModifyResource(XResource* resource, float t) override;
    void loadXMLNode(XmlNode* node) override;
    void saveXML(std::ostream& os) override;

    std::string label;
    float value = 0;  // the interpolated value of the last frame
};

class RecordingPostModifier : public RecordingModifier {
public:
    RecordingPostModifier() : RecordingModifier(POST_MODIFIER) {}
};
