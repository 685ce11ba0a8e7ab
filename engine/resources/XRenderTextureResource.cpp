/*
 * Creates an engine texture to draw into and switches drawing to it and back. The switch is one
 * static flag for the whole class, so draw calls must come in pairs across all render textures; an
 * odd call turns every later begin into an end. loadXMLNode asks the engine about the size first
 * and creates the texture only when no problem is named.
 */
#include "resources/XRenderTextureResource.h"

#include <cstdio>

#include "quenda/Quenda.h"
#include "quenda/Report.h"
#include "resources/ResourceFactory.h"
#include "script/XmlNode.h"
#include "values/XConstantsManagerClass.h"
#include "values/XInterpolator.h"

namespace {
const bool registered =
    ResourceFactory::Instance().Register("RenderTexture", createProduct<XResource, XRenderTextureResource>);
}

bool XRenderTextureResource::begins_ = true;

void XRenderTextureResource::createRenderTexture(int width, int height) {
    width_ = width;
    height_ = height;
    if (renderTexture_) unLoadResource();
    renderTexture_ = getQuenda()->H3d()->CreateRenderTexture(width, height, true);
}

void XRenderTextureResource::draw() {
    CXH3d* h3d = getQuenda()->H3d();
    // With textures A and B, a draw on A sets A as the target, and a following draw on B ends that
    // drawing and sets target 0; B itself is not used.
    if (begins_) {
        h3d->SetRenderTarget(renderTexture_);
    } else {
        h3d->RenderToTexture();
        h3d->SetRenderTarget(0);
    }
    begins_ = !begins_;
}

void XRenderTextureResource::unLoadResource() {
    getQuenda()->H3d()->DestroyRenderTexture(renderTexture_);
    renderTexture_ = 0;
}

void XRenderTextureResource::saveXML(std::ostream& os) {
    writeOpen(os, "RenderTexture");
    writeText(os, "Name", getName());
    writeField(os, "Width", width_);
    writeField(os, "Height", height_);
    writeClose(os, "RenderTexture");
}

void XRenderTextureResource::loadXMLNode(XmlNode* node, const std::string&) {
    setName(node->findElement("Name"));
    const XConstantsManagerClass& constants = XConstantsManager::Instance();
    const int width = truncateToInt(constants.getFloat(node->findElement("Width")));
    const int height = truncateToInt(constants.getFloat(node->findElement("Height")));
    const std::string problem = getQuenda()->H3d()->RenderTextureSizeProblem(width, height);
    if (problem.empty()) {
        createRenderTexture(width, height);
        return;
    }
    // Said here, where the element is known; the engine is not asked.
    quenda::reportf("SCRIPT", "%s \"%s\": %dx%d pixels: %s; it is not made", getTypeString().c_str(), getName().c_str(),
                    width, height, problem.c_str());
    // The refused size is kept so that saveXML writes back what the script asked for. A texture
    // from an earlier load is released, since it no longer matches that size.
    width_ = width;
    height_ = height;
    if (renderTexture_) unLoadResource();
}
