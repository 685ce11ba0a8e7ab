/*
 * Reads modifier settings from script nodes and writes them back as indented XML. The readers find
 * a child element by name and turn its text into a number, vector, curve or resource. A Writer
 * puts out the opening tag when constructed, then one line per field, then the closing tag in
 * close().
 */
#include "modifiers/ModifierXml.h"

#include <cstdio>

#include "quenda/Report.h"
#include "resources/XResourceManagerClass.h"
#include "script/XScriptContext.h"
#include "script/XUtil.h"
#include "script/XmlNode.h"
#include "values/XCurveManagerClass.h"
#include "values/XInterpolator.h"

namespace ModifierXml {

float readFloat(const XmlNode* node, const char* element) {
    // Zero stands wherever the parser writes nothing.
    float v = 0.0f;
    XUtil::parseFloat(node->findElement(element), &v);
    return v;
}

ixVector2 readPair(const XmlNode* node, const char* element) {
    ixVector2 v{0, 0};
    XUtil::parseVector2(node->findElement(element), &v.x, &v.y);
    return v;
}

ixVector3 readTriple(const XmlNode* node, const char* element) {
    ixVector3 v{0, 0, 0};
    XUtil::parseVector3(node->findElement(element), &v);
    return v;
}

std::string readText(const XmlNode* node, const char* element) { return node->findElement(element); }

XCurve* readCurve(const XmlNode* node) { return XCurveManager::Instance().getCurve(node->findElement("Curve")); }

XResource* readResource(const XmlNode* node, const char* element) {
    const std::string name = node->findElement(element);
    XResource* found = XResourceManager::Instance().getXResource(name);
    // Reported only when a name was given and the script context does not list it as unmade; an
    // empty name counts as no resource and passes silently.
    if (!found && !name.empty() && !XScriptContext::unmade(name)) {
        quenda::reportf("SCRIPT", "%s: the %s \"%s\" names no resource", node->getName().c_str(), element,
                        name.c_str());
    }
    return found;
}

uint32_t handleOf(XResource* resource) { return resource ? resource->getQuendaHandle() : 0; }

Writer::Writer(std::ostream& os, const char* key) : os_(os), key_(key) {
    os_ << "\t\t\t<" << key_ << '>';
    end(os_);
}

std::ostream& Writer::line(int tabs) {
    for (int i = 0; i < tabs; ++i) os_ << '\t';
    return os_;
}

// Digits follow the stream's own precision: at the default of six, a third is written as 0.333333.
void Writer::value(const char* element, float v) {
    line(4) << '<' << element << '>' << v << "</" << element << '>';
    end(os_);
}

void Writer::integer(const char* element, long long v) {
    line(4) << '<' << element << '>' << v << "</" << element << '>';
    end(os_);
}

void Writer::pair(const char* element, const ixVector2& v) {
    line(4) << '<' << element << '>' << v.x << ", " << v.y << ' ' << "</" << element << '>';
    end(os_);
}

// Writes 1, 2, 3 with blanks after the commas and one before the closing tag; tripleCompact()
// writes 1,2,3 with none.
void Writer::triple(const char* element, const ixVector3& v) {
    line(4) << '<' << element << '>' << v.x << ", " << v.y << ", " << v.z << ' ' << "</" << element << '>';
    end(os_);
}

void Writer::tripleCompact(const char* element, const ixVector3& v) {
    line(4) << '<' << element << '>' << v.x << ',' << v.y << ',' << v.z << "</" << element << '>';
    end(os_);
}

void Writer::text(const char* element, const std::string& text) {
    line(4) << '<' << element << '>' << XmlText(text) << "</" << element << '>';
    end(os_);
}

// Without an interpolator or a curve the element is still written, only empty.
void Writer::curve(const XInterpolator* interpolator) {
    const XCurve* c = interpolator ? interpolator->getCurve() : nullptr;
    text("Curve", c ? c->getName() : std::string());
}

void Writer::resource(const char* element, const XResource* resource) {
    text(element, resource ? resource->getName() : std::string());
}

void Writer::close() {
    // A second call writes nothing, so the closing tag appears once.
    if (!open_) return;
    open_ = false;
    os_ << "\t\t\t</" << key_ << '>';
    end(os_);
}

}  // namespace ModifierXml
