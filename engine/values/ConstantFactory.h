#pragma once

#include "core/XFactory.h"
#include "values/XConstant.h"

// Creates constants by element name: "Float", "String", "Float2", "Float3".
using ConstantFactory = XFactory<XConstant>;
