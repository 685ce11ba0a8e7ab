/*
 * Implements constants of different value types with one class template. The template handles the
 * name and the surrounding XML elements, and hands the value text to readValue and writeValue.
 * Those two have no general body, so each value type needs its own specialisation of both, as the
 * four aliases have below.
 */
#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include "script/XUtil.h"
#include "script/XmlNode.h"
#include "values/XConstant.h"
#include "values/ixVector.h"

// A constant of value type T, written as an element named by its tag.
template <class T, XConstant::ConstantType N>
class TemplateXConstant : public XConstant {
public:
    // value_() value-initialises the member, so a float starts at 0 and not at an indeterminate
    // value.
    explicit TemplateXConstant(const std::string& tag) : XConstant(N), value_(), tag_(tag) {}

    const T& getValue() const { return value_; }
    void setValue(const T& value) { value_ = value; }
    const std::string& getTag() const { return tag_; }

    // The node must not be null. The name is set before the value is read, and a value that cannot
    // be read as a number leaves a float constant renamed but otherwise unchanged.
    void loadXMLNode(XmlNode* node) override {
        setName(node->findElement("Name"));
        readValue(node->findElement("Value"));
    }

    void saveXML(std::ostream& os) override {
        os << '\t' << '<' << tag_ << '>' << '\n' << std::flush;
        os << "\t\t<Name>" << XmlText(getName()) << "</Name>\n" << std::flush;
        os << "\t\t<Value>";
        writeValue(os);
        os << "</Value>\n" << std::flush;
        os << '\t' << "</" << tag_ << '>' << '\n' << std::flush;
    }

private:
    void readValue(const std::string& text);
    void writeValue(std::ostream& os) const;

    T value_;
    std::string tag_;
};

using XFloatConstant = TemplateXConstant<float, XConstant::XCONST_FLOAT>;
using XStringConstant = TemplateXConstant<std::string, XConstant::XCONST_STRING>;
using XFloat2Constant = TemplateXConstant<ixVector2, XConstant::XCONST_FLOAT2>;
using XFloat3Constant = TemplateXConstant<ixVector3, XConstant::XCONST_FLOAT3>;

// A float keeps its value when the text holds no number.
template <>
inline void XFloatConstant::readValue(const std::string& text) {
    std::istringstream in(text);
    // Fixes the decimal point as '.', whatever global locale the process has set.
    in.imbue(std::locale::classic());
    float v = 0.0f;
    if (in >> v) value_ = v;
}

// A string takes the first word.
template <>
inline void XStringConstant::readValue(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    // "hello world" stores "hello"; blank text yields no word and keeps the old value.
    if (in >> word) value_ = word;
}

// A full specialisation is an ordinary function, so it needs inline to be defined in a header that
// several sources include.
template <>
inline void XFloat2Constant::readValue(const std::string& text) {
    XUtil::parseVector2(text, &value_.x, &value_.y);
}

template <>
inline void XFloat3Constant::readValue(const std::string& text) {
    XUtil::parseVector3(text, &value_);
}

template <>
inline void XFloatConstant::writeValue(std::ostream& os) const {
    os << value_;
}

template <>
inline void XStringConstant::writeValue(std::ostream& os) const {
    os << XmlText(value_);
}

template <>
inline void XFloat2Constant::writeValue(std::ostream& os) const {
    // Writes x = 1, y = 2 as "1, 2 " with a trailing space.
    os << value_.x << ", " << value_.y << ' ';
}

template <>
inline void XFloat3Constant::writeValue(std::ostream& os) const {
    os << value_.x << ", " << value_.y << ", " << value_.z << ' ';
}
