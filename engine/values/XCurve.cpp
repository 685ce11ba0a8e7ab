/*
 * Routes a rename through the registry, whose index goes by name.
 */
#include "values/XCurve.h"

#include "values/XCurveManagerClass.h"

void XCurve::setName(const std::string& name) { renameInRegistry(name_, name, registry_, this); }
