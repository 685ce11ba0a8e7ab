// The script loader through every section, then frames drawn headless at
// times across the show, then the script written back: the input is a
// script whose file names are read below a small show of the fuzz corpus.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzEngine.h"
#include "core/Vestara.h"
#include "core/XFactory.h"
#include "core/XOptions.h"
#include "script/VestaraTree.h"
#include "script/XmlTree.h"
#include "timeline/XLayerManager.h"

namespace {

Vestara& player() {
    static Vestara* vestara = [] {
        auto* v = new Vestara(nullptr, SW_SHOWNORMAL, nullptr);
        v->getQuenda()->Mem()->InitHeap(64u << 20, 0);
        v->getQuenda()->Fsf()->Init(64u << 20);
        // Confined as a player confines a show; the corpus show's files are
        // links into the bundled show, so the root is the source tree.
        v->getQuenda()->Xfs()->SetRoot(VESTARA_FUZZ_SHOW "/../../..");
        return v;
    }();
    return *vestara;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vestara& vestara = player();
    VestaraTree& tree = *vestara.getVestaraTree();
    auto script = std::make_unique<XmlTree>();
    std::string error;
    int line = 0;
    if (!script->parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.zrk", error, line)) return 0;
    vestara.getXOptions()->registerScreenConstants();
    tree.setScript(std::move(script), VESTARA_FUZZ_SHOW "/");
    CXDebug::Catching catching;
    try {
        tree.processConstastsTree();
        tree.processResourceTree();
        tree.processCurvesTree();
        tree.processEffectsTree();
        tree.processLayersTree();
        const float end = tree.getXLayerManager()->getMaxTime();
        for (float t : {0.0f, 0.5f, 1.0f, 2.5f, 5.0f, 10.0f, 20.0f, 39.9f, end * 0.5f, end - 0.01f}) {
            vestara.drawFrame(t);
        }
        tree.saveVestaraFile("/dev/null");
    } catch (const UnknownFactoryKey&) {
    } catch (const CXDebug::Failure&) {
    }
    tree.unloadShow();
    return 0;
}
