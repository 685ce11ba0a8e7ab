/*
 * Compares a script's text exactly, letter case included, with the names allowed; on a miss it
 * tells an error through XScriptContext and returns false, leaving the caller to put the default
 * in place.
 */
#include "script/XChoice.h"

#include <algorithm>

#include "script/NearestName.h"
#include "script/XScriptContext.h"
#include "script/XmlNode.h"

bool XChoice::check(const XmlNode* node, const char* element, const std::string& text, const char* what,
                    const std::vector<std::string>& known, const std::string& taken) {
    if (text.empty() || std::find(known.begin(), known.end(), text) != known.end()) return true;
    // Without such a child the error goes to `node` itself.
    const XmlNode* at = node ? node->findChild(element) : nullptr;
    const std::string nearest = nearestName(text, known);
    XScriptContext::error(at ? at : node, "<" + std::string(element) + ">: \"" + text + "\" is no " + what + "; " +
                                              taken + (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
    return false;
}
