#include "script/XScriptContext.h"

const XmlNode* XScriptContext::current_ = nullptr;
