/*
 * Gives constants of different value types a common base: a subclass fixes the type code at
 * construction and supplies its own XML reading and writing.
 */
#pragma once

#include <cstdint>

#include <iosfwd>
#include <string>

class XmlNode;

// A named value of the Constants section.
class XConstant {
public:
    enum ConstantType : int32_t {
        XCONST_STRING = 1,
        XCONST_FLOAT = 2,
        XCONST_FLOAT2 = 3,
        XCONST_FLOAT3 = 4,
    };

    explicit XConstant(ConstantType type) : type_(type) {}
    XConstant(const XConstant&) = default;
    XConstant& operator=(const XConstant&) = default;
    virtual ~XConstant() = default;

    virtual void saveXML(std::ostream& os) = 0;
    virtual void loadXMLNode(XmlNode* node) = 0;

    const std::string& getName() const { return name_; }
    // The constants registry files a constant under the name it has when added; renaming it later
    // does not move that entry.
    void setName(const std::string& name) { name_ = name; }
    ConstantType getType() const { return type_; }
    // "String", "Float", "Float2", "Float3"; empty for other values.
    std::string getStringType() const;

private:
    ConstantType type_;
    std::string name_;
};
