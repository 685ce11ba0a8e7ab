/*
 * Translates texture operations between the names in scripts and the engine's codes by searching
 * one table in both directions. The same table supplies the list of valid names that a script's
 * text is checked against.
 */
#include "modifiers/TextureOperation.h"

#include "quenda/Mesh.h"

namespace TextureOperation {
namespace {
// A new operation needs just one row here, since all three functions read this table. Its place
// matters, because names() returns the rows in table order.
const struct {
    const char* name;
    uint32_t code;
} kTable[] = {
    {"TEXMOD_NONE", TEXMOD_NONE},
    {"TEXMOD_GLENZ", TEXMOD_GLENZ},
    {"TEXMOD_COLORKEY", TEXMOD_COLORKEY},
    {"TEXMOD_ENVIRONMENT", TEXMOD_ENVIRONMENT},
    {"TEXMOD_ALPHATEXT", TEXMOD_ALPHATEXT},
    {"TEXMOD_MULTITEXTADD", TEXMOD_MULTITEXTADD},
    {"TEXMOD_MULTITEXTADDENVIRO", TEXMOD_MULTITEXTADDENVIRO},
    {"TEXMOD_SUBSTRACT", TEXMOD_SUBSTRACT},
    {"TEXMOD_ADDSIGNED", TEXMOD_ADDSIGNED},
    {"TEXMOD_ADDSIGNED2X", TEXMOD_ADDSIGNED2X},
    {"TEXMOD_ADDSMOOTH", TEXMOD_ADDSMOOTH},
    {"TEXMOD_MODULATE", TEXMOD_MODULATE},
    {"TEXMOD_MODULATE4X", TEXMOD_MODULATE4X},
    {"TEXMOD_DOTPRODUCT3", TEXMOD_DOTPRODUCT3},
    {"TEXMOD_CUSTOMSHADER", TEXMOD_CUSTOMSHADER},
    {"TEXMOD_NOTEXTUREWRAP", TEXMOD_NOTEXTUREWRAP},
    {"TEXMOD_BUMPMAPPING", TEXMOD_BUMPMAPPING},
    {"TEXMOD_ALPHATEST", TEXMOD_ALPHATEST},
    {"TEXMOD_GLOBALALPHA", TEXMOD_GLOBALALPHA},
};
}  // namespace

// The match is exact and case-sensitive, so a name in lower case falls through to TEXMOD_NONE.
uint32_t code(const std::string& name) {
    for (const auto& entry : kTable) {
        if (name == entry.name) return entry.code;
    }
    return TEXMOD_NONE;
}

std::vector<std::string> names() {
    std::vector<std::string> all;
    for (const auto& entry : kTable) all.push_back(entry.name);
    return all;
}

std::string name(uint32_t code) {
    for (const auto& entry : kTable) {
        // The whole value is compared, so several codes combined into one number find a row only
        // if their sum is itself a code.
        if (entry.code == code) return entry.name;
    }
    return "TEXMOD_NONE";
}
}  // namespace TextureOperation
