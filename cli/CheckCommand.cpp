#include "CheckCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "GridReport.h"
#include "ShowSource.h"
#include "core/Vestara.h"
#include "core/XFactory.h"
#include "core/XOptions.h"
#include "modifiers/ModifierFactory.h"
#include "music/XMusicCurve.h"
#include "music/XMusicValues.h"
#include "quenda/Quenda.h"
#include "quenda/Report.h"
#include "resources/ResourceFactory.h"
#include "script/VestaraTree.h"
#include "script/XScriptContext.h"
#include "script/XmlNode.h"
#include "script/XmlTree.h"
#include "values/ConstantFactory.h"

namespace {

struct Problem {
    int line;
    bool error;
    std::string text;
};

// Everything that is said about one show, in the form compilers use.
class Problems {
public:
    void add(const XmlNode* node, bool error, const std::string& text) {
        problems_.push_back({node ? node->getLine() : 0, error, text});
    }
    void addAt(int line, bool error, const std::string& text) { problems_.push_back({line, error, text}); }
    int errors() const {
        return static_cast<int>(
            std::count_if(problems_.begin(), problems_.end(), [](const Problem& p) { return p.error; }));
    }
    int warnings() const { return static_cast<int>(problems_.size()) - errors(); }
    // In the order of the lines; a line's problems in the order found.
    void print(const std::string& file) {
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const Problem& a, const Problem& b) { return a.line < b.line; });
        for (const Problem& p : problems_) {
            std::printf("%s:%d: %s: %s\n", file.c_str(), p.line, p.error ? "error" : "warning", p.text.c_str());
        }
    }

private:
    std::vector<Problem> problems_;
};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::set<std::string> keysOf(const std::vector<std::string>& ids) {
    return std::set<std::string>(ids.begin(), ids.end());
}

// The first element in `node`'s tree whose own text holds `text`.
const XmlNode* elementHolding(const XmlNode* node, const std::string& text) {
    if (!node) return nullptr;
    if (node->getChildren().empty() && node->getValue().find(text) != std::string::npos) return node;
    for (const XmlNode* child : node->getChildren()) {
        if (const XmlNode* hit = elementHolding(child, text)) return hit;
    }
    return nullptr;
}

// What the script says, before anything is loaded: element kinds no factory
// knows (taken out, so that the rest can load), names that match nothing,
// intervals that end too soon, names used twice, resources nothing uses.
class ScriptReader {
public:
    ScriptReader(XmlNode* root, Problems& problems) : root_(root), problems_(problems) {}
    ScriptReader(const ScriptReader&) = delete;
    ScriptReader& operator=(const ScriptReader&) = delete;

    void read() {
        if (!root_) return;
        readConstants();
        readResources();
        readCurves();
        readEffects();
        readLayers();
        findUnused();
    }

private:
    XmlNode* section(const char* name) const { return root_->findNode(name); }

    // Takes out the children `keep` refuses, after it has said why; their
    // memory stays with the tree.
    template <class Keep>
    void filter(XmlNode* parent, Keep keep) {
        std::vector<XmlNode*>& children = parent->getChildren();
        for (auto it = children.begin(); it != children.end();) {
            if (*it && keep(*it)) {
                ++it;
                continue;
            }
            it = children.erase(it);
        }
    }

    // Takes out the children of a kind no factory makes, each with an error.
    void keepKnown(XmlNode* parent, const std::set<std::string>& kinds, const char* what) {
        filter(parent, [&](XmlNode* node) {
            if (kinds.count(node->getName())) return true;
            problems_.add(node, true, "unknown " + std::string(what) + " kind <" + node->getName() + ">");
            return false;
        });
    }

    void readConstants() {
        XmlNode* constants = section("Constants");
        if (!constants) return;
        keepKnown(constants, keysOf(ConstantFactory::Instance().RegisteredIds()), "constant");
    }

    void readResources() {
        XmlNode* resources = section("Resources");
        if (!resources) return;
        keepKnown(resources, keysOf(ResourceFactory::Instance().RegisteredIds()), "resource");
        for (const XmlNode* r : resources->getChildren()) {
            const std::string name = r->findElement("Name");
            auto first = resources_.find(name);
            if (first != resources_.end()) {
                problems_.add(r, false,
                              "a resource named " + quoted(name) + " is already declared at line " +
                                  std::to_string(first->second->getLine()) + "; that one is used");
                continue;
            }
            resources_[name] = r;
        }
    }

    void readCurves() {
        XmlNode* curves = section("Curves");
        if (!curves) return;
        const std::set<std::string> music = keysOf(MusicCurveFactory::Instance().RegisteredIds());
        for (const XmlNode* c : curves->getChildren()) {
            if (c->getName() != "XWave" && c->getName() != "XCosinus" && !music.count(c->getName())) {
                problems_.add(c, false, "unknown curve kind <" + c->getName() + "> is left out");
                continue;
            }
            curves_.insert(c->findElement("Name"));
        }
    }

    void readEffects() {
        XmlNode* effects = section("Effects");
        if (!effects) return;
        const std::set<std::string> kinds = keysOf(ModifierFactory::Instance().RegisteredIds());
        for (XmlNode* e : effects->getChildren()) {
            if (e->getName() != "Effect") {
                problems_.add(e, false, "<" + e->getName() + "> is no effect and is left out");
                continue;
            }
            const std::string name = e->findElement("Name");
            auto first = effects_.find(name);
            if (first != effects_.end()) {
                problems_.add(e, false,
                              "an effect named " + quoted(name) + " is already declared at line " +
                                  std::to_string(first->second->getLine()) + "; that one is used");
            } else {
                effects_[name] = e;
            }
            const XmlNode* resource = e->findChild("Resource");
            if (resource && !resource->getValue().empty() && !resources_.count(resource->getValue())) {
                problems_.add(
                    resource, true,
                    "effect " + quoted(name) + ": the resource " + quoted(resource->getValue()) + " is not declared");
            }
            for (XmlNode* list : e->getChildren()) {
                if (list->getName() != "Modifiers") continue;
                keepKnown(list, kinds, "modifier");
                for (const XmlNode* m : list->getChildren()) {
                    const XmlNode* curve = m->findChild("Curve");
                    if (curve && !curve->getValue().empty() && !curves_.count(curve->getValue())) {
                        problems_.add(
                            curve, true,
                            "<" + m->getName() + ">: the curve " + quoted(curve->getValue()) + " is not declared");
                    }
                }
            }
        }
    }

    void readLayers() {
        XmlNode* layers = section("Layers");
        if (!layers) return;
        filter(layers, [&](XmlNode* layer) {
            if (layer->getName() != "Layer") return true;  // the loader leaves them out too
            if (layer->findNode("Intervals")) return true;
            problems_.add(layer, true, "the layer has no <Intervals>; it is left out");
            return false;
        });
        for (XmlNode* layer : layers->getChildren()) {
            XmlNode* intervals = layer->findNode("Intervals");
            if (!intervals) continue;
            for (const XmlNode* i : intervals->getChildren()) {
                if (i->getName() != "Interval") continue;
                const std::string start = i->findElement("Start"), end = i->findElement("End");
                // Quietly: the loader tells a value that is no number.
                if (!(std::strtod(end.c_str(), nullptr) > std::strtod(start.c_str(), nullptr))) {
                    problems_.add(i, true,
                                  "the interval ends at " + (end.empty() ? "0" : end) + ", not after its start at " +
                                      (start.empty() ? "0" : start));
                }
                const XmlNode* effect = i->findChild("Effect");
                if (!effect || effect->getValue().empty()) {
                    problems_.add(i, false, "the interval names no effect and draws nothing");
                } else if (!effects_.count(effect->getValue())) {
                    problems_.add(effect, true, "the effect " + quoted(effect->getValue()) + " is not declared");
                }
            }
        }
    }

    // A resource whose name no other element says. The soundtrack and the
    // loading image are used by the player itself, a material set by being
    // loaded onto its object.
    void findUnused() {
        std::set<std::string> said;
        collectTexts(root_, said);
        for (const auto& [name, node] : resources_) {
            const std::string& kind = node->getName();
            if (kind == "SoundTrack" || kind == "LoadingTexture" || kind == "Material" || name.empty()) continue;
            if (!said.count(name)) problems_.add(node, false, kind + " " + quoted(name) + " is used by no effect");
        }
    }

    // The texts of every element but the names resources give themselves.
    void collectTexts(const XmlNode* node, std::set<std::string>& texts) const {
        for (const XmlNode* child : node->getChildren()) {
            const bool ownName = child->getName() == "Name" && resources_.count(child->getValue()) &&
                                 resources_.at(child->getValue()) == node;
            if (!ownName && !child->getValue().empty()) texts.insert(child->getValue());
            collectTexts(child, texts);
        }
    }

    XmlNode* root_;
    Problems& problems_;
    std::map<std::string, const XmlNode*> resources_;
    std::map<std::string, const XmlNode*> effects_;
    std::set<std::string> curves_;
};

// `text` with file names as the show writes them: below its root.
std::string relative(std::string text, const std::string& root) {
    if (root.empty()) return text;
    for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at)) text.erase(at, root.size());
    return text;
}

// Reports of the engine while the show loads, put at the element being loaded.
bool onReport(Problems& problems, const std::string& root, const std::string& tag, const std::string& text) {
    const XmlNode* at = XScriptContext::current();
    std::string said = relative(text, root);
    const size_t caseAt = said.find("\" differs in letter case from the file \"");
    if (tag == "XFS" && said[0] == '"' && caseAt != std::string::npos) {
        // A file found in another letter case: it plays, but the author
        // should write the name as the file has it.
        const size_t from = caseAt + std::string("\" differs in letter case from the file \"").size();
        const std::string written = said.substr(1, caseAt - 1), found = said.substr(from, said.find('"', from) - from);
        problems.add(at, false,
                     quoted(written) + " is not there in that letter case; did you mean " + quoted(found) + "?");
        return true;
    }
    const bool warning = tag == "MEM";
    // A value that is no number is put at its own element.
    const size_t quote = text.find('"', 1);
    if (tag == "SCRIPT" && text[0] == '"' && quote != std::string::npos &&
        (text.find("\" is not a number") == quote || text.find("\" is no colour") == quote)) {
        if (const XmlNode* element = elementHolding(at, text.substr(1, quote - 1))) {
            said = "<" + element->getName() + ">: " + text;
            at = element;
        }
    }
    problems.add(at, !warning, tag == "SCRIPT" ? said : tag + ": " + said);
    return true;
}

// While it lives, what the engine reports goes to `problems`.
class Listening {
public:
    Listening(Problems& problems, const std::string& root)
        : before_(quenda::setReportListener([&problems, root](const std::string& tag, const std::string& text) {
              return onReport(problems, root, tag, text);
          })) {}
    ~Listening() { quenda::setReportListener(std::move(before_)); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    quenda::ReportListener before_;
};

}  // namespace

int runCheck(const std::string& show, bool grid) {
    // No sound: checking plays nothing.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ShowSource source;
    std::string error;
    if (!source.open(show, error)) {
        std::fprintf(stderr, "vestara: %s\n", error.c_str());
        return 1;
    }
    Vestara player(nullptr, SW_SHOWNORMAL, nullptr);
    CQuenda& quenda = *player.getQuenda();
    Problems optionsProblems, scriptProblems;
    const std::string optionsName = source.displayPath(ShowSource::kOptions);
    const std::string scriptName = source.displayPath(ShowSource::kScript);
    // As the player does: a file named outside the show is a problem of the script.
    quenda.Xfs()->SetRoot(source.folder().c_str());
    if (source.packed()) quenda.Xfs()->OpenMasterFile(source.path().c_str());

    // The options: read as the player reads them, applied without a window.
    XOptions& options = *player.getXOptions();
    std::string bytes;
    XmlTree optionsTree;
    int line = 0;
    if (!source.read(*quenda.Xfs(), ShowSource::kOptions, bytes)) {
        optionsProblems.addAt(0, true, "cannot be read");
    } else if (!optionsTree.parse(bytes, optionsName, error, line)) {
        optionsProblems.addAt(line, true, error);
    } else {
        Listening listening(optionsProblems, source.basePath());
        options.readOptions(optionsTree.getXmlTreeRoot());
    }
    options.registerScreenConstants();
    quenda.Mem()->InitHeap(static_cast<uint32_t>(options.heapSize), 0);
    quenda.Fsf()->Init(static_cast<uint32_t>(options.fileCacheSize));
    if (!source.packed() && !options.packFile.empty()) {
        const std::string pack = options.packFile[0] == '/' ? options.packFile : source.basePath() + options.packFile;
        Listening listening(optionsProblems, source.basePath());
        quenda.Xfs()->OpenMasterFile(pack.c_str());
    }

    // The script: what it says, then what loading it finds.
    auto script = std::make_unique<XmlTree>();
    std::string gridText;
    if (!source.read(*quenda.Xfs(), ShowSource::kScript, bytes)) {
        scriptProblems.addAt(0, true, "cannot be read");
    } else if (!script->parse(bytes, scriptName, error, line)) {
        scriptProblems.addAt(line, true, error);
    } else {
        ScriptReader(script->getXmlTreeRoot(), scriptProblems).read();
        VestaraTree* tree = player.getVestaraTree();
        tree->setScript(std::move(script), source.basePath());
        Listening listening(scriptProblems, source.basePath());
        CXDebug::Catching catching;
        try {
            tree->processSections();
        } catch (const UnknownFactoryKey& e) {
            scriptProblems.add(XScriptContext::current(), true, "unknown kind <" + e.key() + ">");
        } catch (const CXDebug::Failure& failure) {
            scriptProblems.add(XScriptContext::current(), true, failure.what());
        }
        if (grid) {
            Listening listening(scriptProblems, source.basePath());
            gridText = gridReport(tree->getMusic());
        }
        tree->unloadShow();
    }

    optionsProblems.print(optionsName);
    scriptProblems.print(scriptName);
    const int errors = optionsProblems.errors() + scriptProblems.errors();
    const int warnings = optionsProblems.warnings() + scriptProblems.warnings();
    std::printf("%s: %d error%s, %d warning%s\n", source.displayName().c_str(), errors, errors == 1 ? "" : "s",
                warnings, warnings == 1 ? "" : "s");
    std::fputs(gridText.c_str(), stdout);
    return errors > 0 ? 1 : 0;
}
