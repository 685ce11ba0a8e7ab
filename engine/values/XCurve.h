#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class XCurveManagerClass;

// A named function of one float that shapes an animation's progress.
class XCurve {
public:
    XCurve() = default;
    // A copy belongs to no registry.
    XCurve(const XCurve& other) : name_(other.name_), kind_(other.kind_) {}
    XCurve& operator=(const XCurve& other) {
        setName(other.name_);
        kind_ = other.kind_;
        return *this;
    }
    virtual ~XCurve() = default;

    virtual float GetValue(float t) = 0;
    virtual void saveXML(std::ostream& os) = 0;
    // The element name of the curve's kind: "XWave" or "XCosinus".
    virtual std::string getTypeString() = 0;

    const std::string& getName() const { return name_; }
    // A registered curve tells its registry, whose lookups go by name.
    void setName(const std::string& name);
    int32_t getKind() const { return kind_; }

protected:
    explicit XCurve(int32_t kind) : kind_(kind) {}

private:
    friend class XCurveManagerClass;

    std::string name_;
    int32_t kind_ = 0;
    XCurveManagerClass* registry_ = nullptr;  // the registry that holds it
};
