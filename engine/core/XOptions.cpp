#include "core/XOptions.h"

#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <vector>

#include "quenda/Quenda.h"
#include "script/XUtil.h"
#include "script/XmlNode.h"
#include "values/TemplateXConstant.h"
#include "values/XConstantsManagerClass.h"

namespace {

void addScreenConstant(const char* name, int value) {
    XFloatConstant* constant = new XFloatConstant("Float");
    constant->setName(name);
    constant->setValue(static_cast<float>(value));
    XConstantsManager::Instance().addConstant(constant);
}

const char* flag(bool on) { return on ? "TRUE" : "FALSE"; }

}  // namespace

void XOptions::SetWindowHandle(HWND handle) {
    window = handle;
    ownWindow = false;
}

void XOptions::registerScreenConstants() const {
    addScreenConstant("SCREEN_WIDTH", width);
    addScreenConstant("SCREEN_HEIGHT", height);
}

void XOptions::readOptions(XmlNode* document) {
    XmlNode* options = document ? document->findNode("Options") : nullptr;
    if (!options) return;
    for (XmlNode* child : options->getChildren()) {
        if (!child) quenda->Debug()->ShowMessageAndExit("Error in optiones nodes", "Vestara Error");
        const std::string& name = child->getName();
        if (name == "Screen") {
            width = std::atoi(child->findElement("Width").c_str());
            height = std::atoi(child->findElement("Height").c_str());
            fullScreen = child->findElement("FullScreen") == "TRUE";
            antialiasing = child->findElement("Antialiasing") == "TRUE";
            bilinealFiltering = child->findElement("BilinealFiltering") == "TRUE";
            clearColor = XUtil::hexStringToDword(child->findElement("ClearColor"), 6);
            title = child->findElement("Title");
        } else if (name == "XMem") {
            heapSize = static_cast<int>(static_cast<uint32_t>(std::atoi(child->findElement("Init").c_str())) << 20);
        } else if (name == "XFsf") {
            fileCacheSize = static_cast<int>(static_cast<uint32_t>(std::atoi(child->findElement("Init").c_str())) << 20);
            const std::string pack = child->findElement("PackWyx");
            if (!pack.empty()) packFile = pack;
        } else if (name == "XO3d") {
            objectSetting = std::atoi(child->findElement("Init").c_str());
        } else if (name == "XOctreeAABB") {
            octreeSetting = std::atoi(child->findElement("Init").c_str());
        } else if (name == "Music") {
            musicTempo.bpm = static_cast<float>(XUtil::readNumber(child->findElement("BPM")));
            musicTempo.firstBeat = static_cast<float>(XUtil::readNumber(child->findElement("FirstBeat")));
            musicTempo.rowsPerBeat = std::atoi(child->findElement("RowsPerBeat").c_str());
            musicTempo.rowsPerBar = std::atoi(child->findElement("RowsPerBar").c_str());
        }
    }
}

void XOptions::SetXOptions(HINSTANCE instance, int showCommand) {
    registerScreenConstants();
    quenda->Mem()->InitHeap(static_cast<uint32_t>(heapSize), 0);
    quenda->Vgs()->Init(instance, showCommand);
    quenda->Fsf()->Init(static_cast<uint32_t>(fileCacheSize));
    std::vector<char> modifiableTitle(title.begin(), title.end());
    modifiableTitle.push_back('\0');
    if (ownWindow) {
        quenda->Vgs()->SelectGraphMode(width, height, 0, 0, modifiableTitle.data(), &window, fullScreen ? 0 : 1, 0, 2,
                                       0, 1);
    } else {
        quenda->Vgs()->SelectGraphMode(width, height, 0, 0, modifiableTitle.data(), window, 1, 0, 2, 0, 1);
    }
    quenda->H3d()->Init();
    quenda->Vgs()->SetClearColor(clearColor);
    layer3D = quenda->Vgs()->CreateLayer3D();
    quenda->Vgs()->SetLayerProperty(layer3D, 1, 0, 0);
    quenda->H3d()->SetBilinealFiltering(bilinealFiltering);
    quenda->O3d()->EnableLighting(1);
    quenda->H3d()->SetAntialias(antialiasing);
    if (!packFile.empty()) quenda->Xfs()->OpenMasterFile(packFile.c_str());
}

void XOptions::saveXML(std::ostream& os) const {
    auto line = [&os](int tabs) -> std::ostream& {
        for (int i = 0; i < tabs; ++i) os << '\t';
        return os;
    };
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
