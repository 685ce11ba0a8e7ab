#pragma once

#include "core/XFactory.h"
#include "resources/XResource.h"

// Creates resources by element name; each resource class registers its key.
using ResourceFactory = XFactory<XResource>;
