/*
 * Holds a show's settings between the options document and the engine. readOptions copies the
 * elements into fields, SetXOptions applies those fields to the engine and opens the output, and
 * saveXML writes fields back as XML. The order matters: the document is read first, a host window
 * is given through SetWindowHandle if there is one, and SetXOptions comes last because it uses
 * both. Bad numbers and switches are reported, and reading goes on with a fallback value.
 */
#include "core/XOptions.h"

#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <vector>

#include "quenda/Quenda.h"
#include "script/XChoice.h"
#include "script/XScriptContext.h"
#include "script/XUtil.h"
#include "script/XmlNode.h"
#include "values/TemplateXConstant.h"
#include "values/XConstantsManagerClass.h"

namespace {

// Stored as a float constant under the given name. The object is handed to the constants manager
// and is not freed here.
void addScreenConstant(const char* name, int value) {
    XFloatConstant* constant = new XFloatConstant("Float");
    constant->setName(name);
    constant->setValue(static_cast<float>(value));
    XConstantsManager::Instance().addConstant(constant);
}

// Writes the same two words that flagOf accepts, so a saved switch reads back unchanged.
const char* flag(bool on) { return on ? "TRUE" : "FALSE"; }

// True exactly for "TRUE"; any other text but "FALSE" is told.
bool flagOf(const XmlNode* node, const char* element) {
    const std::string text = node->findElement(element);
    XChoice::check(node, element, text, "switch (TRUE or FALSE)", {"TRUE", "FALSE"}, "FALSE is taken");
    return text == "TRUE";
}

// The number atoi reads; text that is not a whole number is told.
int wholeNumber(const XmlNode* node, const char* element) {
    // atoi supplies the value and strtol only finds where the number ends. For "12px" the end
    // stops at "p", so the text is reported and 12 is taken; "640 " passes because trailing blanks
    // are skipped; "abc" is reported and gives 0. Empty text gives 0 without a report.
    const std::string text = node->findElement(element);
    const int value = std::atoi(text.c_str());
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    if (!text.empty() && (end == text.c_str() || *end != '\0')) {
        XScriptContext::error(node->findChild(element), "<" + std::string(element) + ">: \"" + text +
                                                            "\" is not a whole number; " + std::to_string(value) +
                                                            " is taken");
    }
    return value;
}

}  // namespace

void XOptions::SetWindowHandle(HWND handle) {
    window = handle;
    // Makes SetXOptions draw into the given window instead of having one made.
    ownWindow = false;
}

void XOptions::registerScreenConstants() const {
    addScreenConstant("SCREEN_WIDTH", width);
    addScreenConstant("SCREEN_HEIGHT", height);
}

void XOptions::readOptions(XmlNode* document) {
    XmlNode* options = document ? document->findNode("Options") : nullptr;
    // Without an Options element, every field keeps the value it had.
    if (!options) return;
    // The loop below compares names itself instead of looking each one up, so the names it knows
    // are declared here. A new branch needs its name in this list as well.
    for (const char* known : {"Screen", "XMem", "XFsf", "XO3d", "XOctreeAABB", "Music"}) XScriptContext::asked(options, known);
    for (XmlNode* child : options->getChildren()) {
        if (!child) quenda->Debug()->ShowMessageAndExit("Error in optiones nodes", "Vestara Error");
        const std::string& name = child->getName();
        XScriptContext::Scope scope(child);
        if (name == "Screen") {
            child->markRead();
            width = wholeNumber(child, "Width");
            height = wholeNumber(child, "Height");
            fullScreen = flagOf(child, "FullScreen");
            antialiasing = flagOf(child, "Antialiasing");
            bilinealFiltering = flagOf(child, "BilinealFiltering");
            clearColor = XUtil::hexStringToDword(child->findElement("ClearColor"), 6);
            title = child->findElement("Title");
        } else if (name == "XMem") {
            child->markRead();
            // Init counts megabytes: 64 becomes 67108864 bytes. The shift is done unsigned because
            // 2048 would overflow a signed int; it is stored as a negative int, and casting back
            // to uint32_t where it is used restores the size. 4096 wraps to 0.
            heapSize = static_cast<int>(static_cast<uint32_t>(wholeNumber(child, "Init")) << 20);
        } else if (name == "XFsf") {
            child->markRead();
            fileCacheSize = static_cast<int>(static_cast<uint32_t>(wholeNumber(child, "Init")) << 20);
            const std::string pack = child->findElement("PackWyx");
            // An empty or absent name keeps the pack file already set.
            if (!pack.empty()) packFile = pack;
        } else if (name == "XO3d") {
            child->markRead();
            objectSetting = wholeNumber(child, "Init");
        } else if (name == "XOctreeAABB") {
            child->markRead();
            octreeSetting = wholeNumber(child, "Init");
        } else if (name == "Music") {
            child->markRead();
            // Written in place, because the Vestara constructor gave the tree's music the address
            // of this tempo; moving it elsewhere would leave that pointer behind.
            musicTempo.bpm = static_cast<float>(XUtil::readNumber(child->findElement("BPM")));
            musicTempo.firstBeat = static_cast<float>(XUtil::readNumber(child->findElement("FirstBeat")));
            musicTempo.rowsPerBeat = wholeNumber(child, "RowsPerBeat");
            musicTempo.rowsPerBar = wholeNumber(child, "RowsPerBar");
        }
    }
}

// Call after readOptions, as sizes, title and colours are taken from the fields as they stand. The
// engine parts are initialised before the calls that use them: Vgs before the graphics mode is
// chosen, H3d before its filtering and antialiasing are set.
void XOptions::SetXOptions(HINSTANCE instance, int showCommand) {
    registerScreenConstants();
    quenda->Mem()->InitHeap(static_cast<uint32_t>(heapSize), 0);
    quenda->Vgs()->Init(instance, showCommand);
    quenda->Fsf()->Init(static_cast<uint32_t>(fileCacheSize));
    // A writable copy with its own terminating zero, which must live until SelectGraphMode
    // returns.
    std::vector<char> modifiableTitle(title.begin(), title.end());
    modifiableTitle.push_back('\0');
    // For its own window the address of the handle is passed, so the call can fill it in, and
    // fullScreen picks 0 or 1 for the next argument. A host's window is passed by value with that
    // argument fixed at 1, so fullScreen has no effect there.
    if (ownWindow) {
        quenda->Vgs()->SelectGraphMode(width, height, 0, 0, modifiableTitle.data(), &window, fullScreen ? 0 : 1, 0, 2,
                                       0, 1);
    } else {
        quenda->Vgs()->SelectGraphMode(width, height, 0, 0, modifiableTitle.data(), window, 1, 0, 2, 0, 1);
    }
    quenda->H3d()->Init();
    quenda->Vgs()->SetClearColor(clearColor);
    // The layer number is kept in a field, so it can be used after this call.
    layer3D = quenda->Vgs()->CreateLayer3D();
    quenda->Vgs()->SetLayerProperty(layer3D, 1, 0, 0);
    quenda->H3d()->SetBilinealFiltering(bilinealFiltering);
    quenda->O3d()->EnableLighting(1);
    quenda->H3d()->SetAntialias(antialiasing);
    // Opened last, and only when a pack file was named.
    if (!packFile.empty()) quenda->Xfs()->OpenMasterFile(packFile.c_str());
}

// Writes from the fields, not from the document that was read, so changes made to them since
// loading are included.
void XOptions::saveXML(std::ostream& os) const {
    auto line = [&os](int tabs) -> std::ostream& {
        for (int i = 0; i < tabs; ++i) os << '\t';
        return os;
    };
    // Flushes after each line, so what is written so far has been passed on to the stream's
    // target.
    auto end = [&os]() { os << '\n' << std::flush; };
    line(0) << "<Options>";
    end();
    line(1) << "<Screen>";
    end();
    line(2) << "<Antialiasing>" << flag(antialiasing) << "</Antialiasing>";
    end();
    line(2) << "<BilinealFiltering>" << flag(bilinealFiltering) << "</BilinealFiltering>";
    end();
    line(2) << "<FullScreen>" << flag(fullScreen) << "</FullScreen>";
    end();
    // Six digits with leading zeros, as readOptions expects: 0xff00 is written as 00ff00. Base and
    // fill are set back at once, because the width and height below go to the same stream and
    // would otherwise come out in hexadecimal.
    line(2) << "<ClearColor>" << std::hex << std::nouppercase << std::setfill('0') << std::setw(6) << clearColor
            << std::dec << std::setfill(' ') << "</ClearColor>";
    end();
    line(2) << "<Width>" << width << "</Width>";
    end();
    line(2) << "<Height>" << height << "</Height>";
    end();
    line(2) << "<Title>" << XmlText(title) << "</Title>";
    end();
    line(1) << "</Screen>";
    end();
    line(1) << "<XMem>";
    end();
    // Back to megabytes, undoing the shift in readOptions. The cast matters: 2048 megabytes is
    // held as a negative int, and shifting that directly would give -2048.
    line(2) << "<Init>" << (static_cast<uint32_t>(heapSize) >> 20) << "</Init>";
    end();
    line(1) << "</XMem>";
    end();
    line(1) << "<XFsf>";
    end();
    line(2) << "<Init>" << (static_cast<uint32_t>(fileCacheSize) >> 20) << "</Init>";
    end();
    line(1) << "</XFsf>";
    end();
    line(1) << "<XO3d>";
    end();
    line(2) << "<Init>" << objectSetting << "</Init>";
    end();
    line(1) << "</XO3d>";
    end();
    line(1) << "<XOctreeAABB>";
    end();
    line(2) << "<Init>" << octreeSetting << "</Init>";
    end();
    line(1) << "</XOctreeAABB>";
    end();
    // A show without a tempo gets no Music element, rather than one filled with unset values.
    if (musicTempo.given()) {
        line(1) << "<Music>";
        end();
        line(2) << "<BPM>" << musicTempo.bpm << "</BPM>";
        end();
        line(2) << "<FirstBeat>" << musicTempo.firstBeat << "</FirstBeat>";
        end();
        line(2) << "<RowsPerBeat>" << musicTempo.rowsPerBeat << "</RowsPerBeat>";
        end();
        line(2) << "<RowsPerBar>" << musicTempo.rowsPerBar << "</RowsPerBar>";
        end();
        line(1) << "</Music>";
        end();
    }
    line(0) << "</Options>";
    end();
}
