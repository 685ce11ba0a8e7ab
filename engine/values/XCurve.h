#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// A named function of one float that shapes an animation's progress.
class XCurve {
public:
    XCurve() = default;
    XCurve(const XCurve&) = default;
    XCurve& operator=(const XCurve&) = default;
    virtual ~XCurve() = default;

    virtual float GetValue(float t) = 0;
    virtual void saveXML(std::ostream& os) = 0;
    // The element name of the curve's kind: "XWave" or "XCosinus".
    virtual std::string getTypeString() = 0;

    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int32_t getKind() const { return kind_; }

protected:
    explicit XCurve(int32_t kind) : kind_(kind) {}

private:
    std::string name_;
    int32_t kind_ = 0;
};
