/*
 * Holds a path's engine handle and file name; the handle is 0 until loadPath succeeds and again
 * after unLoadResource, and draw is empty because others use the handle.
 */
#pragma once

#include "resources/XResource.h"

// A 3D path file, sampled by the path modifiers.
class XPathResource : public XResource {
public:
    XPathResource() : XResource(XRES_PATH) {}

    std::string getTypeString() override { return "PATH"; }
    void draw() override {}
    void unLoadResource() override;
    uint32_t getQuendaHandle() override { return path_; }
    void saveXML(std::ostream& os) override;
    void loadXMLNode(XmlNode* node, const std::string& basePath) override;

    void loadPath(const std::string& fileName);

private:
    uint32_t path_ = 0;
    std::string fileName_;
};
