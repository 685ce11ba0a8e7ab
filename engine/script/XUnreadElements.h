// After a document is read: an element that no reader looked at is a field
// its reader does not know (a misspelt name, most often), or one given twice
// of which only the first is read. Each is an error at its line, with the
// nearest name its reader asked for.
#pragma once

class XmlNode;

class XUnreadElements {
public:
    // Tells, to the XScriptContext's Collect, every unread element below
    // `root`; the children of `root` itself are called sections when
    // `sections` is set.
    static void report(const XmlNode* root, bool sections);
};
