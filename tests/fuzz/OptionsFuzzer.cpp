// The options reader: the input is an options document, read through both
// of the XML tree's readers of text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzEngine.h"
#include "core/XOptions.h"
#include "script/XmlTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    XOptions options;
    options.quenda = &FuzzEngine::get().quenda();
    try {
        XmlTree document;
        std::string error;
        int line = 0;
        if (document.parse(bytes, "options.xml", error, line)) options.readOptions(document.getXmlTreeRoot());
        XmlTree again;
        std::stringstream stream(bytes);
        if (again.loadXMLFromStream(stream)) options.readOptions(again.getXmlTreeRoot());
        std::ostringstream written;
        options.saveXML(written);
    } catch (const CXDebug::Failure&) {
    }
    return 0;
}
