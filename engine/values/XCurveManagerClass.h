#pragma once

#include <loki/Singleton.h>

#include <iosfwd>
#include <string>
#include <vector>

#include "core/FirstByName.h"
#include "values/XCurve.h"

// The curves of the process, in insertion order. It owns them. Lookups by
// name return the first match, through an index.
class XCurveManagerClass {
public:
    XCurveManagerClass() = default;
    virtual ~XCurveManagerClass();
    XCurveManagerClass(const XCurveManagerClass&) = delete;
    XCurveManagerClass& operator=(const XCurveManagerClass&) = delete;

    void addCurve(XCurve* curve);
    // Room for `count` more items, the script's section being that long.
    void reserve(size_t count) {
        curves_.reserve(curves_.size() + count);
        names_.reserve(curves_.size() + count);
    }
    // The first curve of that name, or null.
    XCurve* getCurve(const std::string& name) const;
    XCurve* getCurve(unsigned int index) const;
    unsigned int getNumOfCurves() const { return static_cast<unsigned int>(curves_.size()); }
    // Removes and deletes every curve of that name.
    void deleteCurve(const std::string& name);
    void freeCurves();

    void saveXML(std::ostream& os) const;

    // For editing tools that read one curve anew: `with` takes the place of
    // the curve at `index`, which is handed back to the caller to delete
    // once nothing points at it. Null, and nothing changed, out of range.
    XCurve* replaceCurve(unsigned int index, XCurve* with);

    // What an item tells its registry when it is given a new name.
    void renamed(XCurve* curve, const std::string& from) { names_.renamed(curve, from, curves_); }

private:
    std::vector<XCurve*> curves_;
    FirstByName<XCurve> names_;
};

using XCurveManager = Loki::SingletonHolder<XCurveManagerClass>;
