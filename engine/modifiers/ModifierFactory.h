#pragma once

#include "core/XFactory.h"
#include "modifiers/BaseModifier.h"

// Creates modifiers by element name; each modifier class registers its key.
using ModifierFactory = XFactory<BaseModifier>;
