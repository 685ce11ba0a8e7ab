// The curves through keys an author places: the cosine-eased XCosinus, and
// two more shapes of the way from one key to the next, written the same way
// (a Name and Points) under their own element: XLinear goes straight, XStep
// holds each key's value until the next key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "values/XCosinusInterp.h"

class XKeyCurve : public XCosinusInterp {
public:
    enum class Shape { Linear, Step };

    explicit XKeyCurve(Shape shape) : shape_(shape) {}

    std::string getTypeString() override { return shape_ == Shape::Linear ? "XLinear" : "XStep"; }

    // The element names of every keyed kind, XCosinus first.
    static const std::vector<std::string>& kinds();
    static bool isKind(const std::string& element);
    // A new, empty curve of the kind an element names; null for no keyed kind.
    static std::unique_ptr<XCosinusInterp> create(const std::string& element);

protected:
    float between(size_t a, size_t b, float mu) const override;

private:
    Shape shape_;
};
