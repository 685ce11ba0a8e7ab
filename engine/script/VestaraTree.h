#pragma once

#include <array>
#include <memory>
#include <string>

class CQuenda;
class XConstantsManagerClass;
class XCurve;
class XCurveManagerClass;
class XEffect;
class XEffectManagerClass;
class XInterval;
class XLayer;
class XLayerManager;
class XLoadingTextureResource;
class XMusicValues;
class XResource;
class XResourceManagerClass;
class XSoundTrackResource;
class XmlNode;
class XmlTree;

// The script document: its XML tree, its timeline and its base path. The
// constants, resources, curves and effects live in process-wide registries
// that every document shares.
class VestaraTree {
public:
    VestaraTree();
    virtual ~VestaraTree();
    VestaraTree(const VestaraTree&) = delete;
    VestaraTree& operator=(const VestaraTree&) = delete;

    // Checks, parses and keeps the script; a missing file ends the process.
    void loadVestaraFile(const char* path);
    // Keeps a script parsed elsewhere (from a packed show, say), whose files
    // are found below `basePath`; the section loaders follow as after
    // loadVestaraFile.
    void setScript(std::unique_ptr<XmlTree> script, const std::string& basePath);
    // Forgets the show: the timeline, and everything in the registries
    // (constants included), so that another script can be loaded.
    void unloadShow();

    // The section loaders, called in this order; each may use the names
    // that the ones before it created.
    void processConstastsTree();
    void processResourceTree();
    // Also links what shader planes name (later resources, curves, the music).
    void processCurvesTree();
    void processEffectsTree();
    void processLayersTree();
    // All five, in that order. While an XScriptContext::Collect lives, the
    // script is also reviewed as a whole, every problem goes to its list, an
    // element of unknown kind is left out instead of ending the load, and
    // what no reader looked at is told as an unknown field.
    void processSections();
    // What the last load would have ended the process with, had no list of
    // problems been kept ("Error in layers nodes"); empty when nothing.
    const std::string& stoppedBy() const { return stoppedBy_; }

    // One item of a section read as its section's loader reads it, for
    // editing tools that read an item again alone: a resource reads its
    // element (it is not added to the registry); a curve, an interval or a
    // layer is made (null when the loader would leave it out); an effect
    // takes its name, resource and modifiers (those it had are freed).
    void readResource(XmlNode* element, XResource& resource) const;
    // What a resource takes from the curves and the music once they are
    // read (a shader plane's uniforms and channels); for every resource.
    void link(XResource* resource) const;
    void linkShaderPlanes();
    std::unique_ptr<XCurve> readCurve(XmlNode* element);
    void readEffect(XmlNode* element, XEffect& effect);
    std::unique_ptr<XLayer> readLayer(XmlNode* element);
    std::unique_ptr<XInterval> readInterval(XmlNode* element) const;

    // Writes the whole model; a path that cannot be opened writes nothing.
    void saveVestaraFile(const char* path);

    void setQuenda(const CQuenda* quenda);
    const CQuenda* getQuenda() const { return quenda_; }

    XResourceManagerClass* getXResourceManager() const { return resources_; }
    XLayerManager* getXLayerManager() const { return layers_.get(); }
    XCurveManagerClass* getXCurveManager() const { return curves_; }
    XEffectManagerClass* getXEffectManager() const { return effects_; }
    XConstantsManagerClass* getXConstantsManager() const { return constants_; }
    XmlTree* getScriptTree() const { return script_.get(); }
    // The last soundtrack of the Resources section, or null.
    XSoundTrackResource* getXSoundTrack() const { return soundTrack_; }
    const std::string& getBasePath() const { return basePath_; }
    XLoadingTextureResource* getLoadingTexture() const { return loadingTexture_; }
    // The music as the curves that follow it read it.
    XMusicValues& getMusic() const { return *music_; }

    // The folder that holds the script's folder, with its separator, or the
    // empty text: "a\b\c.zrk" gives "a\". Both \ and / separate.
    static std::string basePathOf(const std::string& path);

    void finalizeDemo() {}

private:
    void readCurves();
    static constexpr size_t kSections = 5;
    // The first node of that name in the script, as findNode from its root
    // finds it; null when there is none.
    XmlNode* section(const char* name) const;
    // What `section` finds for each section, all in one walk of the script.
    void findSections();
    [[noreturn]] void fatal(const char* text) const;
    // A problem that ends the load: fatal without a list of problems, else
    // told, with `ending` kept as what the load stopped on.
    void stop(const XmlNode* node, const std::string& problem, const std::string& ending);

    std::unique_ptr<XmlTree> script_;
    XResourceManagerClass* resources_;
    std::unique_ptr<XLayerManager> layers_;
    XCurveManagerClass* curves_;
    XEffectManagerClass* effects_;
    XConstantsManagerClass* constants_;
    std::string basePath_;
    XSoundTrackResource* soundTrack_ = nullptr;
    XLoadingTextureResource* loadingTexture_ = nullptr;
    const CQuenda* quenda_ = nullptr;
    // Shared with the curves that follow the music, which the registry
    // may keep longer than the document.
    std::shared_ptr<XMusicValues> music_;
    // While the sections load: each section's node, found once.
    std::array<XmlNode*, kSections> sections_{};
    bool sectionsFound_ = false;
    std::string stoppedBy_;
};
