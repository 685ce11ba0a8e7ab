/*
 * Turns the XML tree of a script into constants, resources, curves, effects and layers, and writes
 * them back out as a script. A caller gives it the engine, loads a file or hands over a tree, and
 * then runs processSections, which reads the sections in the order their references need. Each
 * item is held by a unique_ptr while it is read and is handed to its registry only when complete,
 * so a loader that throws leaves no half-read item there. While problems are being collected, a
 * bad element is reported and left out, and stoppedBy_ keeps the first one that keeps the show
 * from loading; otherwise such a problem ends the load.
 */
#include "script/VestaraTree.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "core/MergeFreedBlocks.h"
#include "modifiers/BaseModifier.h"
#include "modifiers/ModifierFactory.h"
#include "music/XMusicCurve.h"
#include "music/XMusicValues.h"
#include "quenda/Quenda.h"
#include "quenda/Report.h"
#include "quenda/Ticks.h"
#include "resources/ResourceFactory.h"
#include "resources/XLoadingTextureResource.h"
#include "resources/XResourceManagerClass.h"
#include "resources/XShaderPlaneResource.h"
#include "resources/XSoundTrackResource.h"
#include "script/NearestName.h"
#include "script/XChoice.h"
#include "script/XScriptContext.h"
#include "script/XScriptReview.h"
#include "script/XUnreadElements.h"
#include "script/XUtil.h"
#include "script/XmlTree.h"
#include "timeline/XEffectManagerClass.h"
#include "timeline/XInterval.h"
#include "timeline/XLayer.h"
#include "timeline/XLayerManager.h"
#include "values/ConstantFactory.h"
#include "values/XConstantsManagerClass.h"
#include "values/XCosinusInterp.h"
#include "values/XCurveManagerClass.h"
#include "values/XKeyCurve.h"
#include "values/XWaves.h"

namespace {
const char* const kCaption = "Vestara Error";
// The order matters: a section's place here is its index in sections_, and processSections picks
// sections by number.
const char* const kSectionNames[] = {"Constants", "Resources", "Curves", "Effects", "Layers"};

// The first node of each name in a depth-first, pre-order walk: what
// findNode from the same node finds for each.
template <size_t N>
void firstOfEach(XmlNode* node, std::array<XmlNode*, N>& found, size_t& missing) {
    // The node itself is tested before its children, and a name already found is not replaced, so
    // the first match in document order wins.
    for (size_t i = 0; i < N; ++i) {
        if (!found[i] && node->getName() == kSectionNames[i]) {
            found[i] = node;
            --missing;
        }
    }
    for (XmlNode* child : node->getChildren()) {
        // Tested before each child, so the walk stops at every level once the last name is found
        // and the rest of the tree is not visited.
        if (missing == 0) return;
        if (child) firstOfEach(child, found, missing);
    }
}
// Makes a product of the factory for the element, or, when its kind is
// unknown and a list of problems is kept, tells so (with the nearest kind
// the factory knows) and gives null: the load goes on without it, and the
// show does not load as a whole. Without a list the factory's error leaves.
template <class Factory>
auto* createOrTell(Factory& factory, const XmlNode* element, const char* what, std::string& stoppedBy) {
    try {
        return factory.CreateObject(element->getName());
    } catch (const UnknownFactoryKey&) {
        if (!XScriptContext::collecting()) throw;
        const std::string nearest = nearestName(element->getName(), factory.RegisteredIds());
        XScriptContext::error(element,
                              "unknown " + std::string(what) + " kind <" + element->getName() + ">" +
                                  (nearest.empty() ? std::string() : "; did you mean <" + nearest + ">?"),
                              true);
        // The element's contents count as read, because nothing will read them now and the unread
        // report at the end of processSections would otherwise have them as leftovers.
        element->markAllRead();
        // Only the first unknown kind is kept as the reason the show does not load; later ones are
        // still reported above.
        if (stoppedBy.empty()) {
            stoppedBy =
                "Unknown Type: the script has an element named \"" + element->getName() + "\", which is no known kind";
        }
        // The cast gives null the factory's own pointer type, which the deduced return type needs
        // to agree with the return in the try block.
        return static_cast<decltype(factory.CreateObject(std::string()))>(nullptr);
    }
}

// The loading screen is shown again at most this often: presenting a frame
// can cost more than loading a small resource.
const uint32_t kLoadingFrameMs = 17;
}  // namespace

// The registries for resources, curves, effects and constants are singletons, so two trees in one
// process would fill the same ones. The layer manager belongs to this object alone, while the
// music values are shared with the music curves and shader planes they are handed to.
VestaraTree::VestaraTree()
    : resources_(&XResourceManager::Instance()),
      layers_(std::make_unique<XLayerManager>()),
      curves_(&XCurveManager::Instance()),
      effects_(&XEffectManager::Instance()),
      constants_(&XConstantsManager::Instance()),
      music_(std::make_shared<XMusicValues>()) {}

VestaraTree::~VestaraTree() = default;

void VestaraTree::setQuenda(const CQuenda* quenda) {
    quenda_ = quenda;
    resources_->setQuenda(quenda);
}

// The second call serves when there is no engine, or if the engine's call comes back. Callers go
// on to use the very pointer they have just found null, so this must not return to them.
void VestaraTree::fatal(const char* text) const {
    if (quenda_) quenda_->Debug()->ShowMessageAndExit(text, kCaption);
    CXDebug::Fatal(text, kCaption, 1);
}

// Gives the parent of the folder the file is in, with its closing separator so that file names can
// be appended. "show/data/a.zrk" gives "show/", while "data/a.zrk" and "a.zrk" both give an empty
// path. Either kind of slash is accepted.
std::string VestaraTree::basePathOf(const std::string& path) {
    const size_t last = path.find_last_of("\\/");
    if (last == std::string::npos) return std::string();
    const std::string folder = path.substr(0, last);
    const size_t parent = folder.find_last_of("\\/");
    return parent == std::string::npos ? std::string() : folder.substr(0, parent + 1);
}

void VestaraTree::loadVestaraFile(const char* path) {
    const std::string name = path ? path : "";
    const std::string file = CXXfs::NormalizePath(name.c_str());
    if (!std::ifstream(file)) {
        // The path tells a missing script from a missing options file.
        fatal(("Script ZRK file doesn't exists\n" + file).c_str());
    }
    // Taken from the path as the caller wrote it, not from the normalized one used to open the
    // file.
    basePath_ = basePathOf(name);
    script_ = std::make_unique<XmlTree>();
    script_->loadXMLFromFile(file.c_str());
}

// Takes ownership of the tree and drops the one held before. The base path is stored as given,
// unlike in loadVestaraFile, which works it out from the script's path.
void VestaraTree::setScript(std::unique_ptr<XmlTree> script, const std::string& basePath) {
    script_ = std::move(script);
    basePath_ = basePath;
}

// Reads a whole show from the current tree. Without a tree each section comes back null and its
// reader returns at once, so nothing is added.
void VestaraTree::processSections() {
    MergeFreedBlocks heap;
    stoppedBy_.clear();
    XmlNode* root = script_ ? script_->getXmlTreeRoot() : nullptr;
    const bool collecting = XScriptContext::collecting() && root;
    findSections();
    if (collecting) {
        for (const char* name : kSectionNames) XScriptContext::asked(root, name);
        // Runs before anything is created. By the order of kSectionNames these are Resources,
        // Curves, Effects and Layers; Constants is not passed, and a section the script lacks is
        // passed as null.
        XScriptReview::review(root, {sections_[1], sections_[2], sections_[3], sections_[4]});
    }
    // Found for this load only: a tool may change the script before the
    // next, and a loader that throws leaves nothing found behind.
    struct Forget {
        bool& found;
        ~Forget() { found = false; }
    } forget{sectionsFound_};
    // The order follows the references: shader planes are linked once resources and curves are
    // both there, effects look up resources by name, and intervals in layers look up effects by
    // name. Moving a reader ahead of what it looks up would make those lookups miss.
    processConstastsTree();
    processResourceTree();
    processCurvesTree();
    processEffectsTree();
    processLayersTree();
    // Has to come last, since the readers above mark the elements they use as they go.
    if (collecting) XUnreadElements::report(root, true);
}

// Returns only while problems are being collected, so a caller must then leave the bad item out
// itself. The problem goes to the list with its element; the ending is the message for a load that
// stops, kept only if no earlier one is.
void VestaraTree::stop(const XmlNode* node, const std::string& problem, const std::string& ending) {
    if (!XScriptContext::collecting()) fatal(ending.c_str());
    XScriptContext::error(node, problem, true);
    if (stoppedBy_.empty()) stoppedBy_ = ending;
}

void VestaraTree::findSections() {
    static_assert(sizeof(kSectionNames) / sizeof(kSectionNames[0]) == kSections, "one name a section");
    sections_.fill(nullptr);
    size_t missing = kSections;
    if (script_ && script_->getXmlTreeRoot()) firstOfEach(script_->getXmlTreeRoot(), sections_, missing);
    for (XmlNode* found : sections_) {
        if (found) found->markRead();
    }
    // Set even when a section is missing, so that section() answers null for it at once without
    // searching the tree again.
    sectionsFound_ = true;
}

void VestaraTree::unloadShow() {
    // Effects and intervals refer to resources: they go first.
    layers_ = std::make_unique<XLayerManager>();
    effects_->freeEfects();
    // Resources go before the curves because the uniforms of a shader plane hold plain pointers to
    // curves.
    resources_->unLoadResources();
    curves_->freeCurves();
    constants_->unLoadConstants();
    // This pointer, the one in the music values and the loading texture all refer to resources
    // deleted above, so they are cleared along with them.
    soundTrack_ = nullptr;
    music_->setSoundTrack(nullptr);
    loadingTexture_ = nullptr;
    script_.reset();
}

XmlNode* VestaraTree::section(const char* name) const {
    // During processSections the answer comes from the sections already found. At other times the
    // tree is searched anew, since it may have changed in between. Both ways give the first node
    // of that name, or null.
    if (sectionsFound_) {
        for (size_t i = 0; i < kSections; ++i) {
            if (std::strcmp(name, kSectionNames[i]) == 0) return sections_[i];
        }
    }
    if (!script_ || !script_->getXmlTreeRoot()) return nullptr;
    return script_->getXmlTreeRoot()->findNode(name);
}

void VestaraTree::processConstastsTree() {
    XmlNode* constants = section("Constants");
    if (!constants) return;
    for (XmlNode* child : constants->getChildren()) {
        if (!child) fatal("Error in constants nodes");
        XScriptContext::Scope scope(child);
        std::unique_ptr<XConstant> constant(createOrTell(ConstantFactory::Instance(), child, "constant", stoppedBy_));
        if (!constant) continue;
        // Marked only once a constant has been made for it; an unknown kind was dealt with in
        // createOrTell.
        child->markRead();
        constant->loadXMLNode(child);
        constants_->addConstant(constant.release());
    }
}

void VestaraTree::processResourceTree() {
    resources_->setQuenda(quenda_);
    XmlNode* resources = section("Resources");
    if (!resources) return;
    // The loading image goes first, wherever it stands, and is shown before
    // anything else loads.
    loadingTexture_ = nullptr;
    // Only the first such element is loaded. It enters the registry ahead of the other resources,
    // whatever its place in the script.
    if (XmlNode* loading = resources->findNode("LoadingTexture")) {
        XScriptContext::Scope scope(loading);
        std::unique_ptr<XResource> resource(ResourceFactory::Instance().CreateObject("LoadingTexture"));
        resource->setQuenda(quenda_);
        resource->loadXMLNode(loading, basePath_);
        loadingTexture_ = dynamic_cast<XLoadingTextureResource*>(resource.get());
        resources_->addResource(resource.release());
        if (loadingTexture_) {
            loadingTexture_->draw();
            quenda_->Vgs()->RenderScene(nullptr, nullptr, 0);
        }
    }
    // The clock starts after the loading image was first shown, so the next showing waits a full
    // interval, unless the last child is reached sooner.
    uint32_t shownAt = GetTickCount();
    const std::vector<XmlNode*>& children = resources->getChildren();
    resources_->reserve(children.size());
    const size_t last = children.empty() ? 0 : children.size() - 1;
    for (size_t i = 0; i < children.size(); ++i) {
        XmlNode* child = children[i];
        if (!child) fatal("Error in resources nodes");
        XScriptContext::Scope scope(child);
        std::unique_ptr<XResource> resource;
        // Loading textures are passed over here, as the one in use was made above. They still
        // count as children in the percentage.
        if (child->getName() != "LoadingTexture") {
            resource.reset(createOrTell(ResourceFactory::Instance(), child, "resource", stoppedBy_));
            if (!resource) XScriptContext::noteUnmade(child->findElement("Name"));
        }
        if (resource) {
            child->markRead();
            readResource(child, *resource);
            // If the script has several sound tracks, the last one read becomes the show's music.
            // The cast relies on the type tag alone.
            if (resource->getType() == XRES_SOUNDTRACK) soundTrack_ = static_cast<XSoundTrackResource*>(resource.get());
            resources_->addResource(resource.release());
        }
        if (loadingTexture_) {
            // With a single child there is nothing to divide: it is the last.
            const float percent = last == 0 ? 100.0f : static_cast<float>(i) * 100.0f / static_cast<float>(last);
            // With five children, last is 4: the second child (i = 1) gives 25 percent and the
            // fifth gives 100. Skipped and unknown children move it on too.
            loadingTexture_->setPercent(percent);
            // Shown again after the last child, and in between at most 60 times a second.
            if (i == last || GetTickCount() - shownAt >= kLoadingFrameMs) {
                loadingTexture_->draw();
                quenda_->Vgs()->RenderScene(nullptr, nullptr, 0);
                // Read again after presenting, so the time that took is not counted towards the
                // next interval.
                shownAt = GetTickCount();
            }
        }
    }
}

void VestaraTree::readResource(XmlNode* element, XResource& resource) const {
    // The engine is set first so that the resource already has it while it loads its element.
    resource.setQuenda(quenda_);
    resource.loadXMLNode(element, basePath_);
}

void VestaraTree::processCurvesTree() {
    // The sound track is set before the curves are read, because music curves are handed these
    // values as they load. Linking comes last, since uniforms name curves that must be in the
    // registry by then.
    music_->setSoundTrack(soundTrack_);
    readCurves();
    linkShaderPlanes();
}

void VestaraTree::linkShaderPlanes() {
    // Goes through the whole registry; link passes over whatever is not a shader plane.
    for (int i = 0; i < resources_->size(); ++i) link(resources_->getXResource(static_cast<unsigned int>(i)));
}

void VestaraTree::link(XResource* resource) const {
    if (resource && resource->getType() == XRES_SHADERPLANE) static_cast<XShaderPlaneResource*>(resource)->link(music_);
}

void VestaraTree::readCurves() {
    XmlNode* curves = section("Curves");
    if (!curves) return;
    curves_->reserve(curves->getChildren().size());
    for (XmlNode* child : curves->getChildren()) {
        if (!child) fatal("Error in curves nodes");
        XScriptContext::Scope scope(child);
        // A null curve means an unknown kind, which is left out without ending the load.
        if (std::unique_ptr<XCurve> curve = readCurve(child)) curves_->addCurve(curve.release());
    }
}

// Tries the kinds in turn: a sum of waves, a curve through key points, then a curve driven by the
// music. The two create calls give null for a name they don't know, which lets the next kind be
// tried. The caller owns the result and registers it.
std::unique_ptr<XCurve> VestaraTree::readCurve(XmlNode* child) {
    if (child->getName() == "XWave") {
        child->markRead();
        auto waves = std::make_unique<XWaves>();
        waves->setName(child->findElement("Name"));
        XScriptContext::asked(child, "Wave");
        for (XmlNode* wave : child->getChildren()) {
            if (!wave || wave->getName() != "Wave") continue;
            wave->markRead();
            XScriptContext::Scope waveScope(wave);
            const std::string delay = wave->findElement("Delay");
            const std::string type = wave->findElement("Type"), operation = wave->findElement("Operation");
            // These checks only report a bad word; the wave is added below either way, with
            // whatever getType and getOperation make of it.
            XChoice::check(wave, "Type", type, "wave type", XWaves::typeNames(), "the wave gives 0");
            XChoice::check(wave, "Operation", operation, "wave operation", XWaves::operationNames(),
                           "the wave is left out of the sum");
            // The delay is optional and an empty one counts as 0. Period and amplitude have no
            // such default here and go straight to the number reader.
            waves->AddWave(XWaves::getType(type), static_cast<float>(XUtil::readNumber(wave->findElement("Period"))),
                           static_cast<float>(XUtil::readNumber(wave->findElement("Amplitude"))),
                           XWaves::getOperation(operation),
                           delay.empty() ? 0.0f : static_cast<float>(XUtil::readNumber(delay)));
        }
        return waves;
    }
    if (std::unique_ptr<XCosinusInterp> keyed{XKeyCurve::create(child->getName())}) {
        child->markRead();
        keyed->setName(child->findElement("Name"));
        // A curve without Points is still returned, only with no points in it.
        XmlNode* points = child->getChildren().empty() ? nullptr : child->findNode("Points");
        if (points) {
            for (XmlNode* point : points->getChildren()) {
                point->markRead();
                // Both start at 0, so a coordinate the parser leaves alone is 0. Every child of
                // Points is taken as a point, whatever its name.
                float x = 0.0f, y = 0.0f;
                XUtil::parseVector2(point->getValue(), &x, &y);
                keyed->AddPoint(x, y);
            }
        }
        return keyed;
    }
    if (std::unique_ptr<XMusicCurve> music{XMusicCurve::create(child->getName())}) {
        child->markRead();
        music->loadXMLNode(child, music_);
        return music;
    }
    if (XScriptContext::collecting()) {
        // Left out, as the section's reader leaves out every other kind.
        std::vector<std::string> kinds = MusicCurveFactory::Instance().RegisteredIds();
        // The music factory knows only its own kinds, so the wave and the key curves are added to
        // let the suggestion cover all three families.
        kinds.push_back("XWave");
        kinds.insert(kinds.end(), XKeyCurve::kinds().begin(), XKeyCurve::kinds().end());
        const std::string nearest = nearestName(child->getName(), kinds);
        // Unlike an unknown constant, resource or modifier, this leaves stoppedBy_ unset. When
        // problems are not collected, the curve is dropped without a word.
        XScriptContext::error(child, "unknown curve kind <" + child->getName() + ">" +
                                         (nearest.empty() ? std::string() : "; did you mean <" + nearest + ">?"));
        child->markAllRead();
    }
    return nullptr;
}

void VestaraTree::processEffectsTree() {
    XmlNode* effects = section("Effects");
    if (!effects) return;
    effects_->reserve(effects->getChildren().size());
    for (XmlNode* child : effects->getChildren()) {
        if (!child) fatal("Error in effects nodes");
        XScriptContext::asked(effects, "Effect");
        // Other elements are passed over and stay unmarked, which leaves them to the unread
        // report.
        if (child->getName() != "Effect") continue;
        child->markRead();
        XScriptContext::Scope scope(child);
        std::unique_ptr<XEffect> effect(new XEffect);
        readEffect(child, *effect);
        effects_->addEffect(effect.release());
    }
}

void VestaraTree::readEffect(XmlNode* child, XEffect& effect) {
    effect.setName(child->findElement("Name").c_str());
    // Looked up by name, so the resources must already be registered. Where two share a name, the
    // first one added is used.
    effect.setResource(resources_->getXResource(child->findElement("Resource")));
    // Clears what the effect held, so reading into one that is already filled replaces its
    // modifiers instead of adding to them.
    effect.freeModifiers();
    XScriptContext::asked(child, "Modifiers");
    // An effect may have several Modifiers lists; they are read in order and their modifiers join
    // one sequence.
    for (XmlNode* list : child->getChildren()) {
        if (!list) fatal("Error in effects nodes");
        if (list->getName() != "Modifiers") continue;
        list->markRead();
        for (XmlNode* element : list->getChildren()) {
            if (!element) fatal("Error in effects nodes");
            XScriptContext::Scope modifierScope(element);
            std::unique_ptr<BaseModifier> modifier(
                createOrTell(ModifierFactory::Instance(), element, "modifier", stoppedBy_));
            // Reached with null only while problems are collected; the effect then keeps its other
            // modifiers.
            if (!modifier) continue;
            element->markRead();
            modifier->loadXMLNode(element);
            effect.addModifier(modifier.release());
        }
    }
}

void VestaraTree::processLayersTree() {
    XmlNode* layers = section("Layers");
    if (!layers) return;
    for (XmlNode* child : layers->getChildren()) {
        if (!child) fatal("Error in layers nodes");
        XScriptContext::asked(layers, "Layer");
        if (child->getName() != "Layer") continue;
        child->markRead();
        XScriptContext::Scope scope(child);
        // A layer without intervals comes back null once it has been reported, and the remaining
        // layers are still read.
        if (std::unique_ptr<XLayer> layer = readLayer(child)) layers_->addLayer(layer.release());
    }
    // Called once, after the last layer is in; a script without a Layers section returns before
    // this.
    layers_->endInsertion();
}

std::unique_ptr<XLayer> VestaraTree::readLayer(XmlNode* child) {
    XmlNode* intervals = child->findNode("Intervals");
    if (!intervals) {
        stop(child, "the layer has no <Intervals>; it is left out", "Error in layers nodes");
        return nullptr;
    }
    // An Order that is empty or doesn't start with a number becomes 0, since that is what atoi
    // gives.
    auto layer = std::make_unique<XLayer>(std::atoi(child->findElement("Order").c_str()));
    for (XmlNode* item : intervals->getChildren()) {
        if (!item) fatal("Error in layers nodes");
        XScriptContext::asked(intervals, "Interval");
        if (item->getName() != "Interval") continue;
        item->markRead();
        XScriptContext::Scope intervalScope(item);
        // An interval with unusable times is left out, while the layer keeps the others and may
        // even end up empty.
        if (std::unique_ptr<XInterval> interval = readInterval(item)) layer->addInterval(interval.release());
    }
    return layer;
}

std::unique_ptr<XInterval> VestaraTree::readInterval(XmlNode* item) const {
    const float start = static_cast<float>(XUtil::readNumber(item->findElement("Start")));
    const float end = static_cast<float>(XUtil::readNumber(item->findElement("End")));
    const std::string effect = item->findElement("Effect");
    // A time that is no number, or no end, would leave the show without a length or an order.
    if (!std::isfinite(start) || !std::isfinite(end)) {
        char text[160];
        // A start of 2 with an infinite end reads "from 2 to inf is no span of time; the interval
        // is left out".
        std::snprintf(text, sizeof text, "from %g to %g is no span of time; the interval is left out", start, end);
        // Reported without setting stoppedBy_, so a bad interval alone doesn't count as the reason
        // for a failed load.
        XScriptContext::error(item, "the interval of the effect \"" + effect + "\": " + text);
        return nullptr;
    }
    // The effect is found by name, which is why the Effects section has to be read before the
    // layers.
    return std::make_unique<XInterval>(start, end, effects_->getEffect(effect));
}

void VestaraTree::saveVestaraFile(const char* path) {
    std::ofstream out(path ? path : "", std::ios::out | std::ios::trunc);
    // A null path becomes an empty one, which does not open; in that case, as with any file that
    // cannot be opened, nothing is written and the caller isn't told.
    if (!out) return;
    out << "<ZRK>\n" << std::flush;
    constants_->saveXML(out);
    resources_->saveXML(out);
    curves_->saveXML(out);
    // Layers are written ahead of the effects they name. Loading such a file still works, because
    // processSections finds sections by name and reads them in its own order.
    layers_->saveXML(out);
    effects_->saveXML(out);
    out << "</ZRK>\n" << std::flush;
    out.close();
}
