// Reading and writing of modifier elements, shared by every modifier so that
// each modifier file holds only what is its own.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "values/ixVector.h"

class XCurve;
class XInterpolator;
class XmlNode;
class XResource;

namespace ModifierXml {

// Values are literals: constants are not resolved here. A missing element
// reads as 0, a zero vector or the empty text.
float readFloat(const XmlNode* node, const char* element);
ixVector2 readPair(const XmlNode* node, const char* element);
ixVector3 readTriple(const XmlNode* node, const char* element);
std::string readText(const XmlNode* node, const char* element);
// The curve that the Curve element names, or null.
XCurve* readCurve(const XmlNode* node);
// The first resource of the name the element holds, or null; a name that
// matches nothing is reported on stderr with the modifier and the element.
XResource* readResource(const XmlNode* node, const char* element);
// The engine handle of a resource; 0 for none.
uint32_t handleOf(XResource* resource);

// Writes "\t\t\t<Key>" on construction and "\t\t\t</Key>" on close, with one
// "\t\t\t\t<Element>value</Element>" line per setting in between.
class Writer {
public:
    Writer(std::ostream& os, const char* key);
    ~Writer() { close(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void value(const char* element, float v);
    void integer(const char* element, long long v);
    // "x, y " and "x, y, z ", the trailing blank included.
    void pair(const char* element, const ixVector2& v);
    void triple(const char* element, const ixVector3& v);
    // "x,y,z" without blanks.
    void tripleCompact(const char* element, const ixVector3& v);
    void text(const char* element, const std::string& text);
    // The name of the interpolator's curve; empty without one.
    void curve(const XInterpolator* interpolator);
    // The resource's name; empty for none.
    void resource(const char* element, const XResource* resource);
    void close();

    // For elements with children of their own (indent 4 and deeper).
    std::ostream& line(int tabs);
    static void end(std::ostream& os) { os << '\n' << std::flush; }

private:
    std::ostream& os_;
    const char* key_;
    bool open_ = true;
};

}  // namespace ModifierXml
