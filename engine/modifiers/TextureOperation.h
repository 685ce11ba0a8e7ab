#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The texture operations by name, as scripts write them.
namespace TextureOperation {
// The code of a "TEXMOD_" name; 0 for any other text.
uint32_t code(const std::string& name);
// The name of a code; "TEXMOD_NONE" for a value that is not one code.
std::string name(uint32_t code);
// Every name, in the order of the codes.
std::vector<std::string> names();
}  // namespace TextureOperation
