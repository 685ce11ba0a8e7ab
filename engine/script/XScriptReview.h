// What a script says before anything of it is loaded: names that match
// nothing, names given twice, intervals that end too soon, resources that
// nothing uses. Told to the XScriptContext's Collect.
#pragma once

class XmlNode;

class XScriptReview {
public:
    // The script's sections, as the loader finds them; null where missing.
    struct Sections {
        const XmlNode* resources = nullptr;
        const XmlNode* curves = nullptr;
        const XmlNode* effects = nullptr;
        const XmlNode* layers = nullptr;
    };
    static void review(const XmlNode* root, const Sections& sections);
};
