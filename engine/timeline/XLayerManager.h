#pragma once

#include <iosfwd>
#include <vector>

class XEffect;
class XInterval;
class XLayer;

// The timeline: layers in drawing order. It owns them.
class XLayerManager {
public:
    XLayerManager() = default;
    ~XLayerManager();
    XLayerManager(const XLayerManager&) = delete;
    XLayerManager& operator=(const XLayerManager&) = delete;

    bool addLayer(XLayer* layer);
    // Sorts the layers by order, renumbers them 0, 1, 2 … and computes the
    // latest interval end.
    void endInsertion();

    XLayer* getXLayer(int order) const;
    void deleteLayer(int order);
    // Moves the layer with `order` in front of the one with `target` and
    // renumbers; when either is missing the list stays as it was.
    void moveLayer(int order, int target);
    std::vector<XLayer*>* getListLayers() { return &layers_; }
    float getMaxTime() const { return maxTime_; }

    // At most one interval per layer, in layer order. The list's storage is
    // reused, so a caller that keeps the list allocates nothing per frame.
    void getActiveIntervalsNoClear(float time, std::vector<XInterval*>& list) const;
    // The same, retiring finished intervals as it goes.
    void getActiveIntervals(float time, std::vector<XInterval*>& list);
    void getActiveEffects(float time, std::vector<XEffect*>& list) const;

    void saveXML(std::ostream& os) const;

private:
    std::vector<XLayer*> layers_;
    float maxTime_ = 0.0f;
};
