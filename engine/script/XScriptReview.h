// What a script says before anything of it is loaded: names that match
// nothing, names given twice, intervals that end too soon, resources that
// nothing uses. Told to the XScriptContext's Collect.
#pragma once

class XmlNode;

class XScriptReview {
public:
    static void review(const XmlNode* root);
};
