#pragma once

#include <loki/Singleton.h>

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "values/XConstant.h"
#include "values/ixVector.h"

// The constants of the process, by name. It owns them.
class XConstantsManagerClass {
public:
    XConstantsManagerClass() = default;
    virtual ~XConstantsManagerClass();
    XConstantsManagerClass(const XConstantsManagerClass&) = delete;
    XConstantsManagerClass& operator=(const XConstantsManagerClass&) = delete;

    // Stores the constant under its name, replacing one stored under that
    // name before. The displaced constant is kept until the registry dies:
    // resources may still point to it.
    void addConstant(XConstant* constant);
    XConstant* getXConstant(const std::string& name) const;
    XConstant* getXConstant(unsigned int index) const;
    bool isConstant(const std::string& name) const;

    // The value of the constant of that name and kind, else the text read
    // as a literal.
    float getFloat(const std::string& text) const;
    ixVector2 getFloat2(const std::string& text) const;
    ixVector3 getFloat3(const std::string& text) const;
    std::string getString(const std::string& text) const;

    size_t size() const { return constants_.size(); }
    std::map<std::string, XConstant*>& getListResources() { return constants_; }

    void unLoadConstant(const std::string& name);
    void unLoadConstant(unsigned int index);
    void unLoadConstants();

    // Parses one constant element, creates it through the factory (an
    // unknown element name raises "Unknown Type"), reads and stores it.
    XConstant* createConstantFromXML(const char* xml);

    void saveXML(std::ostream& os) const;

private:
    template <class C>
    const C* find(const std::string& name) const;

    std::map<std::string, XConstant*> constants_;
    std::vector<XConstant*> displaced_;
};

using XConstantsManager = Loki::SingletonHolder<XConstantsManagerClass>;
