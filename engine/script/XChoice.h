// Texts that must be one of a few names (a texture operation, a wave type,
// TRUE or FALSE): anything else is told at its element, with the name it was
// most likely meant to be.
#pragma once

#include <string>
#include <vector>

class XmlNode;

class XChoice {
public:
    // When `text`, the value of the child `element` of `node`, is not empty
    // and none of `known`, tells so: `<Operation>: "TEXMOD_FOO" is no texture
    // operation; TEXMOD_NONE is taken` (`what` "texture operation", `taken`
    // "TEXMOD_NONE is taken"), with "did you mean" where one is near. True
    // when the text is one of them or empty.
    static bool check(const XmlNode* node, const char* element, const std::string& text, const char* what,
                      const std::vector<std::string>& known, const std::string& taken);
};
