/*
 * Registers a creator for each constant type during static initialisation; the bools exist to run
 * those calls. Each key equals the tag its creator passes on, so a saved element name leads back
 * to the same type.
 */
#include "values/ConstantFactory.h"

#include "values/TemplateXConstant.h"

namespace {

XConstant* createFloat() { return new XFloatConstant("Float"); }
XConstant* createString() { return new XStringConstant("String"); }
XConstant* createFloat2() { return new XFloat2Constant("Float2"); }
XConstant* createFloat3() { return new XFloat3Constant("Float3"); }

const bool registeredFloat = ConstantFactory::Instance().Register("Float", createFloat);
const bool registeredString = ConstantFactory::Instance().Register("String", createString);
const bool registeredFloat2 = ConstantFactory::Instance().Register("Float2", createFloat2);
const bool registeredFloat3 = ConstantFactory::Instance().Register("Float3", createFloat3);

}  // namespace
